// The folders the program runs with in a journey: the shipped AppConfig.ini and Language.ini in
// a private working folder, the PC data folder below its documents holding the given fixtures,
// and the application's environment pointed there.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "../ShellTestSupport.h"
#include "shell/KTRV42App.h"

namespace shellqt {

// Each fixture is (a file of tests/fixtures/datalog, its name in the data folder). Returns the
// data folder.
inline std::string PrepareProgramFolders(
    const shelltest::WorkFolder& work, CKTRV42AppApp& app,
    std::initializer_list<std::pair<const char*, const char*>> fixtures) {
    const std::string source = std::getenv("VARNIX_SOURCE_DIR");
    for (const char* f : {"AppConfig.ini", "Language.ini"})
        std::filesystem::copy_file(source + "/resources/" + f, work / f);
    const std::string data = work / "docs/Varnix/data";
    std::filesystem::create_directories(data);
    for (const auto& [fixture, name] : fixtures)
        std::filesystem::copy_file(source + "/tests/fixtures/datalog/" + fixture,
                                   data + "/" + name);
    app.m_environment.localAppData = work / "appdata";
    app.m_environment.publicDocuments = work / "docs";
    app.m_environment.currentFolder = work.Path();
    return data;
}

}  // namespace shellqt
