# Writes OUTPUT, the C++ table of the pictures NAMES ("|" between them) of FOLDER: each file's
# bytes under its name, for resources::Pictures() (Templates.cpp registers it).
# cmake -DFOLDER=<dir> -DNAMES=a.png|b.bmp -DOUTPUT=<file.cpp> -P EmbedPictures.cmake
string(REPLACE "|" ";" names "${NAMES}")
set(arrays "")
set(entries "")
set(index 0)
foreach(name IN LISTS names)
  file(READ "${FOLDER}/${name}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  # Sixteen bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
  string(APPEND arrays "const unsigned char kPicture${index}[] = {\n    ${bytes}};\n")
  string(APPEND entries "        {\"${name}\", kPicture${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Made by resources/EmbedPictures.cmake from the pictures of resources/.
#include <vector>

#include \"platform/ui/ResourceRegistry.h\"

namespace resources {

namespace {

${arrays}
}  // namespace

const std::vector<platform::ui::PictureResource>& Pictures() {
    static const std::vector<platform::ui::PictureResource> table = {
${entries}    };
    return table;
}

}  // namespace resources
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
