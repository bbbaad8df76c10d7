// A printf driver that hands every conversion to the C library except the 16-bit text ones.
#include "Src/core/KivStringPrintf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Src/core/KivStringEncoding.h"

namespace {

// The length modifier read from the pattern; several of these collapse onto the same C length
// letter when the conversion is rebuilt.
enum class ELength { kNone, kChar, kShort, kLong, kLongLong, kIntMax, kSize, kPtrDiff, kLongDouble };

// Output that counts every byte and writes what fits.
struct COutput {
  char* m_pBuffer;
  // Forced to 0 when there is no buffer, so every write below becomes counting only.
  size_t m_nSize;
  // Counts every byte the whole text needs, including bytes that did not fit, so it can run past
  // m_nSize.
  size_t m_nTotal = 0;

  // Once the buffer is full, Cursor() gives null and Room() gives 0, and snprintf given (null, 0)
  // still reports the length it would have written.
  char* Cursor() const { return m_nTotal < m_nSize ? m_pBuffer + m_nTotal : nullptr; }
  size_t Room() const { return m_nTotal < m_nSize ? m_nSize - m_nTotal : 0; }
  void PutChar(char c) {
    // The last byte is kept for the terminator. With m_nSize 4, only indices 0..2 are stored.
    if (m_nTotal + 1 < m_nSize) {
      m_pBuffer[m_nTotal] = c;
    }
    ++m_nTotal;
  }
  // Adds the result of one snprintf into Cursor()/Room().
  bool Add(int nWritten) {
    // A negative snprintf result makes the whole call fail.
    if (nWritten < 0) {
      return false;
    }
    // The full length is added even when snprintf cut the piece. Later pieces then see Cursor()
    // null and only count.
    m_nTotal += static_cast<size_t>(nWritten);
    return true;
  }
};

// UTF-8 form of at most nMaxUnits units of 16-bit text; a broken surrogate becomes U+FFFD.
std::string Utf16ToUtf8Text(const char16_t* pszText, long nMaxUnits) {
  std::string sOut;
  // A negative nMaxUnits means the text runs until its zero unit.
  for (long i = 0; pszText[i] != 0 && (nMaxUnits < 0 || i < nMaxUnits); ++i) {
    uint32_t c = pszText[i];
    // A pair is combined only when both units lie inside the limit. For example, D83D DE00 gives
    // (0x3D << 10) + 0x200 + 0x10000 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && pszText[i + 1] >= 0xDC00 && pszText[i + 1] <= 0xDFFF &&
        (nMaxUnits < 0 || i + 1 < nMaxUnits)) {
      c = ((c - 0xD800) << 10) + (pszText[i + 1] - 0xDC00) + 0x10000;
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kKivReplacementChar;
    }
    char aBytes[4];
    const uint32_t* pSrc = &c;
    char* pDst = aBytes;
    // The number of bytes to append is how far pDst moved.
    Utf32ToUtf8(&pSrc, &c + 1, &pDst, aBytes + sizeof(aBytes));
    sOut.append(aBytes, static_cast<size_t>(pDst - aBytes));
  }
  return sOut;
}

}  // namespace

int Kiv_VPrintf(char* pBuffer, size_t nSize, const char* pszPattern, va_list args) {
  if (pszPattern == nullptr) {
    return -1;
  }
  // A null buffer forces size 0, so the call only measures the text.
  COutput out{pBuffer, pBuffer != nullptr ? nSize : 0};
  va_list ap;
  // The copy is consumed instead of args, and it is ended at the close.
  va_copy(ap, args);
  bool bOk = true;
  // Stops at the first failure, and the result is then -1.
  for (const char* p = pszPattern; *p != 0 && bOk;) {
    if (*p != '%') {
      out.PutChar(*p++);
      continue;
    }
    const char* pSpecStart = p++;
    if (*p == '%') {
      out.PutChar('%');
      ++p;
      continue;
    }
    // The conversion is rebuilt without '*' and without the length letters, which are added per type.
    char szSpec[64] = "%";
    // The byte count in szSpec, not counting its terminator.
    size_t nSpec = 1;
    auto append = [&](const char* pszText) {
      const size_t n = std::strlen(pszText);
      // A spec that would outgrow 64 bytes fails the call rather than being cut.
      if (nSpec + n < sizeof(szSpec)) {
        std::memcpy(szSpec + nSpec, pszText, n + 1);
        nSpec += n;
      } else {
        bOk = false;
      }
    };
    while (*p != 0 && std::strchr("-+ #0'", *p) != nullptr) {
      const char aFlag[2] = {*p++, 0};
      append(aFlag);
    }
    char szNumber[24];
    // A '*' width is taken from the arguments ahead of the value and written in as decimal. A
    // negative width such as -5 becomes "-5", which printf reads as the '-' flag with width 5.
    if (*p == '*') {
      ++p;
      std::snprintf(szNumber, sizeof(szNumber), "%d", va_arg(ap, int));
      append(szNumber);
    } else {
      while (*p >= '0' && *p <= '9') {
        const char aDigit[2] = {*p++, 0};
        append(aDigit);
      }
    }
    // -1 means no precision, and a negative '*' precision stays that way because of the check
    // below.
    long nPrecision = -1;
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        ++p;
        nPrecision = va_arg(ap, int);
      } else {
        nPrecision = 0;
        while (*p >= '0' && *p <= '9') {
          // Digits past about nine are ignored, so the value stays within long. ".12" gives 12.
          nPrecision = nPrecision < 100000000 ? nPrecision * 10 + (*p - '0') : nPrecision;
          ++p;
        }
      }
      if (nPrecision >= 0) {
        std::snprintf(szNumber, sizeof(szNumber), ".%ld", nPrecision);
        append(szNumber);
      }
    }
    ELength eLength = ELength::kNone;
    if (p[0] == 'h' && p[1] == 'h') {
      eLength = ELength::kChar;
      p += 2;
    } else if (p[0] == 'l' && p[1] == 'l') {
      eLength = ELength::kLongLong;
      p += 2;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      eLength = ELength::kLongLong;
      p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      p += 3;
    } else {
      switch (*p) {
        case 'h': eLength = ELength::kShort; ++p; break;
        case 'l': eLength = ELength::kLong; ++p; break;
        case 'q': eLength = ELength::kLongLong; ++p; break;
        case 'j': eLength = ELength::kIntMax; ++p; break;
        case 'z': case 'I': eLength = ELength::kSize; ++p; break;
        case 't': eLength = ELength::kPtrDiff; ++p; break;
        case 'L': eLength = ELength::kLongDouble; ++p; break;
        default: break;
      }
    }
    const char cConv = *p;
    // A pattern that ends inside a conversion, or a spec that overflowed, fails.
    if (cConv == 0 || !bOk) {
      bOk = false;
      break;
    }
    ++p;
    // Appends the C length letters and the conversion letter to the rebuilt spec.
    auto finish = [&](const char* pszLength, char cFinal) {
      append(pszLength);
      const char aConv[2] = {cFinal, 0};
      append(aConv);
    };
    switch (cConv) {
      case 'd':
      case 'i':
      case 'o':
      case 'u':
      case 'x':
      case 'X': {
        const bool bSigned = cConv == 'd' || cConv == 'i';
        switch (eLength) {
          case ELength::kLong:
            finish("l", cConv);
            // Each branch reads the argument with the type that matches its rebuilt length, so the
            // va_list stays in step.
            bOk = bOk && out.Add(bSigned ? std::snprintf(out.Cursor(), out.Room(), szSpec, va_arg(ap, long))
                                         : std::snprintf(out.Cursor(), out.Room(), szSpec, va_arg(ap, unsigned long)));
            break;
          case ELength::kLongLong:
          case ELength::kIntMax:
            finish("ll", cConv);
            bOk = bOk && out.Add(bSigned ? std::snprintf(out.Cursor(), out.Room(), szSpec, va_arg(ap, long long))
                                         : std::snprintf(out.Cursor(), out.Room(), szSpec,
                                                         va_arg(ap, unsigned long long)));
            break;
          case ELength::kSize:
          case ELength::kPtrDiff:
            // Both size and ptrdiff lengths print with "z": signed values are read as ptrdiff_t
            // and unsigned ones as size_t.
            finish("z", cConv);
            bOk = bOk && out.Add(bSigned ? std::snprintf(out.Cursor(), out.Room(), szSpec, va_arg(ap, ptrdiff_t))
                                         : std::snprintf(out.Cursor(), out.Room(), szSpec, va_arg(ap, size_t)));
            break;
          default:
            // hh and h arguments are promoted, so they are still read as int or unsigned.
            finish(eLength == ELength::kChar ? "hh" : (eLength == ELength::kShort ? "h" : ""), cConv);
            bOk = bOk && out.Add(bSigned ? std::snprintf(out.Cursor(), out.Room(), szSpec, va_arg(ap, int))
                                         : std::snprintf(out.Cursor(), out.Room(), szSpec, va_arg(ap, unsigned)));
            break;
        }
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        // A float argument has been promoted to double, so only L changes the type.
        if (eLength == ELength::kLongDouble) {
          finish("L", cConv);
          bOk = bOk && out.Add(std::snprintf(out.Cursor(), out.Room(), szSpec, va_arg(ap, long double)));
        } else {
          finish("", cConv);
          bOk = bOk && out.Add(std::snprintf(out.Cursor(), out.Room(), szSpec, va_arg(ap, double)));
        }
        break;
      case 'c':
      case 'C':
        // The unit is printed as UTF-8 text through %s, so width and flags still apply. A lone
        // surrogate becomes U+FFFD.
        if (cConv == 'C' || eLength == ELength::kLong) {
          // A 16-bit character arrives promoted to int.
          const char16_t aText[2] = {static_cast<char16_t>(va_arg(ap, int)), 0};
          const std::string sText = Utf16ToUtf8Text(aText, -1);
          finish("", 's');
          bOk = bOk && out.Add(std::snprintf(out.Cursor(), out.Room(), szSpec, sText.c_str()));
        } else {
          finish("", 'c');
          bOk = bOk && out.Add(std::snprintf(out.Cursor(), out.Room(), szSpec, va_arg(ap, int)));
        }
        break;
      case 's':
      case 'S':
        if (cConv == 'S' || eLength == ELength::kLong) {
          const auto* pszWide = va_arg(ap, const char16_t*);
          // The precision counts 16-bit units here; it was applied during the conversion.
          const std::string sText = pszWide != nullptr ? Utf16ToUtf8Text(pszWide, nPrecision) : "(null)";
          // The first '.' can only be the precision, because flags and width contain none. Cutting
          // there and resetting nSpec lets finish append 's' in its place. snprintf therefore
          // never cuts the UTF-8 bytes again, and "(null)" is printed whole.
          char* pDot = std::strchr(szSpec, '.');
          if (pDot != nullptr) {
            *pDot = 0;
            nSpec = static_cast<size_t>(pDot - szSpec);
          }
          finish("", 's');
          bOk = bOk && out.Add(std::snprintf(out.Cursor(), out.Room(), szSpec, sText.c_str()));
        } else {
          const char* psz = va_arg(ap, const char*);
          finish("", 's');
          // A null narrow text prints as "(null)", which the precision can still shorten.
          bOk = bOk && out.Add(std::snprintf(out.Cursor(), out.Room(), szSpec, psz != nullptr ? psz : "(null)"));
        }
        break;
      case 'p':
        finish("", 'p');
        bOk = bOk && out.Add(std::snprintf(out.Cursor(), out.Room(), szSpec, va_arg(ap, void*)));
        break;
      default:
        // %n (writing through an argument) and unknown conversions are refused.
        (void)pSpecStart;
        bOk = false;
        break;
    }
  }
  va_end(ap);
  if (!bOk) {
    return -1;
  }
  if (out.m_nSize > 0) {
    // The terminator goes right after the text when it fits, otherwise in the last byte. Size 4
    // with "abcdef" stores "abc" and returns 6.
    out.m_pBuffer[out.m_nTotal < out.m_nSize ? out.m_nTotal : out.m_nSize - 1] = 0;
  }
  // A total that an int cannot hold gives -1.
  return out.m_nTotal > static_cast<size_t>(INT32_MAX) ? -1 : static_cast<int>(out.m_nTotal);
}
