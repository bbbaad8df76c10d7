// Request body forms of the server post: the octal escape, the simpbin and kivenc1 wrappings, form values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The wrapped forms name a "decrypt" action with key 0. That is an obfuscation the servers expect, not
// protection: anyone with the program can undo it. Secrets must travel over https.
inline constexpr const char* kKivSimpbinPrefix = "action=decrypt&type=simpbin&key=%i&data=";
inline constexpr const char* kKivKivenc1Prefix = "action=decrypt&type=kivenc1&key=%i&data=";
// Room a wrapped form needs beyond its data.
inline constexpr size_t kKivWrapExtra = 64;

// Escapes "&", "=", "[", "]", the backslash and bytes from 127 up as backslash escapes; true when the
// text and its zero fit into nCapacity bytes (the destination is then complete).
bool EscapeOctal(char* pszDest, const char* pszText, size_t nCapacity);
// The same into a new buffer of 4 x length + 1 bytes; null for a null text or when memory runs out.
std::unique_ptr<char[]> EscapeOctalCopy(const char* pszText);

// The simpbin form of a body into pDest (body length + 64 bytes); answers its length, 0 on failure.
int32_t WrapBodySimpbin(uint8_t* pDest, const uint8_t* pBody, int32_t nBodyLength);
// The kivenc1 form of a zero-terminated text, zero-terminated; false for a null or empty text or when the
// room after the prefix is below 2 x length + 4 bytes.
bool WrapBodyKivenc1(size_t nDestCapacity, char* pszDest, const char* pszText);

// Decodes a simpbin reply into pDest (at most nDestCapacity bytes, no zero added); false when the reply is
// not in that form or its data does not fit.
bool UnwrapReplySimpbin(uint8_t* pDest, size_t nDestCapacity, const char* pReply, size_t nReplyLength,
                        size_t* pnDecoded = nullptr);
// Decodes a zero-terminated kivenc1 reply into pszDest (nReplySize bytes) as zero-terminated text; on
// failure pszDest holds the reply as it came, cut to nReplySize - 1 characters and terminated.
bool UnwrapReplyKivenc1(size_t nReplySize, const char* pszReply, char* pszDest);

// A form value: bytes outside A-Z a-z 0-9 - . _ ~ become "%XX" (a blank "%20").
std::string EncodeFormValue(std::string_view sValue);
