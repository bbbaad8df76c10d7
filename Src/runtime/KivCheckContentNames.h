// The names and sizes the engine's check screen finds its content by inside the archive it was started on.
#pragma once

// Archive paths and scene names.
inline constexpr const char* kKivCheckBackgroundPath = "BACKGROUND/CHECK.PNG";
inline constexpr const char* kKivCheckImagesDir = "IMAGES";
inline constexpr const char* kKivCheckSoundsDir = "SOUNDS";
inline constexpr const char* kKivCheckAnisDir = "ANIS";
inline constexpr const char* kKivCheckStarSet = "STAR";
inline constexpr const char* kKivCheckButtonSet = "BUTTON";
inline constexpr const char* kKivCheckHelloSound = "SOUNDS_HELLO";
inline constexpr const char* kKivCheckSpinAni = "ANIS_SPIN";

// Sizes of the pictures.
inline constexpr int kKivCheckBackgroundWidth = 1024;
inline constexpr int kKivCheckBackgroundHeight = 768;
inline constexpr int kKivCheckStarSize = 48;
inline constexpr int kKivCheckButtonWidth = 160;
inline constexpr int kKivCheckButtonHeight = 48;
