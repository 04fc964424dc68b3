#pragma once

#include <cstdint>

// Compiled-in facts about the application, shared by its screens, its shell and its start-up.
namespace zelvar {

inline constexpr char appName[] = "Zelvar";
inline constexpr char appVersion[] = "1.0.0";
inline constexpr char appLegalese[] = "\u00A9 2026 Zelvar";
inline constexpr std::uint32_t brandColor = 0xFF0B63F6;
inline constexpr char appFontFamily[] = "Sora";
inline constexpr char platformUrl[] = "https://zelvar.uz";

}  // namespace zelvar
