// The program's user-interface texts: tab titles, captions, column headings and the
// file-creation messages that a translation in Language.ini can replace.
#pragma once

#include <cstddef>
#include <string>

namespace shell {

// One text: its number (what every page names it by), its Language.ini key, its English text
// and, for the texts that fall back to the string table, the string resource that holds it.
struct UiTextEntry {
    int number;
    const char* key;
    const char* english;
    int stringResource;  // 0: `english` is the built-in default
};

// 207 texts, numbered 96 to 281 and 289 to 309.
inline constexpr std::size_t kUiTextCount = 207;

// The table in number order.
const UiTextEntry* UiTextTable();

// Position of a text number in the table, or -1 when no text has that number.
int UiTextIndex(int number);

}  // namespace shell
