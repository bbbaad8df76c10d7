// The names the goal texts are built from (models, structure kinds) and the byte limits of goal texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A goal text holds at most 127 bytes; a level's own text at most 126; the goal line at most 255.
inline constexpr size_t kGoalTextSize = 128;
inline constexpr size_t kGoalLevelTextMax = 126;
inline constexpr size_t kGoalLineSize = 256;
// The name helpers' answers hold at most this many bytes.
inline constexpr size_t kGoalNameMax = 59;

// A model's singular or plural name; "" for an undefined model. Model 0 stands for any house (any shop for
// kind 3) and has the generic name only when that is allowed.
std::string GetModelNameText(bool bPlural, int32_t nModel, bool bAllowGeneric, int32_t nKind);
// The name of structure kind 0..7 ("KIS_TYPE_NAME_<KIND>", "_PLURAL" for the plural); "" for another kind.
std::string GetStructureTypeNameText(int32_t nKind, bool bPlural);
