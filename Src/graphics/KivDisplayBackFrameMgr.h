// The back-frame manager (g_DisplayBackFrameMgr): loads the large image shown around the work screen.
#pragma once

#include <cstdint>

#include "Src/core/KivMgr.h"
#include "Src/core/KivStringX.h"

class CKivDisplayMgrD3DWin;
class CKivRezMgr;
class CKivTex;

// The size the back-frame image must have.
inline constexpr int32_t kKivBackFrameSizeX = 1424;
inline constexpr int32_t kKivBackFrameSizeY = 800;

class CKivDisplayBackFrameMgr : public CKivMgr {
public:
  CKivDisplayBackFrameMgr() = default;
  ~CKivDisplayBackFrameMgr() override;
  CKivDisplayBackFrameMgr(const CKivDisplayBackFrameMgr&) = delete;
  CKivDisplayBackFrameMgr& operator=(const CKivDisplayBackFrameMgr&) = delete;
  const CKivString* GetClassName() const override;

  // Needs g_DisplayMgr initialised with a valid view; then sets the image (see SetImage).
  bool Init(const char* pszImageName);
  // Loads the named image from the archives' root; one of the wrong size, a missing one or no name at
  // all leaves an opaque black texture of the back-frame size. True when a texture exists.
  bool SetImage(const char* pszImageName);
  // Hands the texture back and clears the frame's pointer to it; the pieces already cut stay.
  void ReleaseImage();
  void Term() override;

  bool IsInitialized() const { return m_bInitialized; }
  CKivTex* GetTex() const { return m_pTex; }
  int32_t GetWidth() const { return m_nWidth; }
  int32_t GetHeight() const { return m_nHeight; }
  const CKivStringX& GetImageName() const { return m_sImageName; }

private:
  bool m_bInitialized = false;
  CKivDisplayMgrD3DWin* m_pDisplayMgr = nullptr;
  CKivRezMgr* m_pRezMgr = nullptr;
  CKivTex* m_pTex = nullptr;
  int32_t m_nWidth = -1;
  int32_t m_nHeight = -1;
  CKivStringX m_sImageName;
};

extern CKivDisplayBackFrameMgr g_DisplayBackFrameMgr;
