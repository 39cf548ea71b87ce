// Writes the seed corpus of the converter fuzzer: small synthetic files of every family,
// whole and cut short, into the folder given on the command line.
#include <cstdio>
#include <string>

#include "generators/tvo/Families.h"

using namespace converter;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 1;
    }
    using namespace samples;
    const std::string folder = argv[1];
    int written = 0;
    auto put = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        if (WriteBytesToFile(folder + "/" + name, bytes)) ++written;
    };
    struct Family {
        const char* name;
        TvoBuilder (*build)();
    } families[] = {{"linear5", LinearType5}, {"tank6", TankType6},
                    {"flaw7", FlawType7},     {"boiler5", BoilerType5},
                    {"manual5", ManualType5}, {"manual4d6", Manual4DType6}};
    for (const Family& f : families) {
        const std::vector<std::uint8_t> whole = f.build().Build();
        put(std::string(f.name) + ".tvo", whole);
        // Cut inside the notes, inside the entry table and inside the last record.
        for (std::size_t cut :
             {std::size_t{4900}, whole.size() - whole.size() / 4, whole.size() - 3})
            if (cut < whole.size())
                put(std::string(f.name) + "-cut" + std::to_string(cut) + ".tvo",
                    std::vector<std::uint8_t>(whole.begin(),
                                              whole.begin() + static_cast<long>(cut)));
    }
    // Every family under the other gauge types and in the other file types of its layout.
    for (std::uint8_t gauge : {5, 6, 7, 9}) {
        for (std::uint16_t type : {0, 1, 2, 3, 4, 5, 8, 10, 11, 12, 6, 13}) {
            if ((type + gauge) % 2 != 0 && type != 12) continue;  // keep the corpus small
            TvoBuilder b = (type >= 10)  ? Manual4DType6()
                           : (type == 8) ? ManualType5()
                                         : TankType6();
            b.FileType(type).GaugeType(gauge);
            put("g" + std::to_string(gauge) + "-t" + std::to_string(type) + ".tvo", b.Build());
        }
    }
    // A grid header claiming far more positions than its table.
    put("huge-grid.tvo", TvoBuilder(kFile2D, 5, 20)
                             .Grid("", "", "", "AAAA", "ZZZZ", "000000", "999999")
                             .Order(1, 2, 0)
                             .EntryCount(2)
                             .Build());
    std::printf("%d files\n", written);
    return 0;
}
