#pragma once

#include <cstdint>

#include "identity/app_identity.h"

// Compiled-in facts about the application, shared by its screens, its shell and its start-up.
namespace zelvar {

inline constexpr const auto& appName = identity::appName;
inline constexpr const auto& appVersion = identity::version;
inline constexpr const auto& appLegalese = identity::copyright;
inline constexpr const auto& appSummary = identity::summary;
inline constexpr std::uint32_t brandColor = 0xFF0B63F6;
inline constexpr char appFontFamily[] = "Sora";
inline constexpr const auto& platformUrl = identity::homepage;

}  // namespace zelvar
