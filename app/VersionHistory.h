#pragma once
// The program's versions as the About window lists them, oldest first, and the notes of the
// newest. The version history page installed with the program is written from the same list
// at build time, so that the two never disagree.

#include <array>
#include <string_view>

struct VersionEntry {
    std::string_view version;  // "v1.4"
    std::string_view date;     // "2019.04.01"
};

inline constexpr std::array<VersionEntry, 2> VersionHistory{{
    {"v1.3", "2007.12.26"},
    {"v1.4", "2019.04.01"},
}};

struct ReleaseNotes {
    std::string_view heading;
    std::array<std::string_view, 4> changes;
};

// What the newest version changed: shown under its line while a mouse button is held there.
inline constexpr ReleaseNotes NewestVersionNotes{
    "v1.4 升级内容：",
    {"修复无1.07K电阻值bug", "生成电阻组合阻值增多", "优化Vsense电压输入", "界面微调"},
};
