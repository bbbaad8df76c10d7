// Class-name strings of the engine's named classes: constant records, built into strings once and freed at exit.
#pragma once

// A declaration is enough here, since the records and functions only hold and pass pointers to
// strings.
class CKivString;

// One named class's name string. The record is constant-initialised (no static-construction order to
// depend on); its string is built by Kiv_BuildClassName, either ahead of time by the global-objects
// table or on the first GetClassName, and freed by Kiv_FreeClassName.
struct CKivClassName {
  // Points at the list's string literal, which is never freed; the built string is made from this
  // text.
  const char* m_szName;
  // Null until Kiv_BuildClassName succeeds, and null again after Kiv_FreeClassName. While it is
  // non-null the record is in the built chain, so freeing it also unlinks it.
  CKivString* m_pString;
  // Null for the oldest built record and for any record that is not built.
  CKivClassName* m_pNextBuilt;  // chain of built records, so the exit clean-up frees newest first
};

// Builds the record's string when it has none yet and returns it; null when the allocation fails.
const CKivString* Kiv_BuildClassName(CKivClassName& name);
// Deletes the record's string (when there is one) and forgets it.
void Kiv_FreeClassName(CKivClassName& name);
// Every record of the table below, in table order, for a caller that wants to build or free them all.
CKivClassName* const* Kiv_GetClassNameTable(int* pnCount);
// Frees every built string, newest first (also run at exit).
void Kiv_FreeAllClassNames();

// The text form of CopyClassName for a fixed UTF-8 text: appended to pOut (cleared first when asked) and
// pOut returned; with a null pOut a new heap string (count 1, flag clear) that the caller deletes, or null.
CKivString* Kiv_CopyTextForm(const char* szText, CKivString* pOut, bool bClearFirst);

// X(identifier, text): a nested class is written after its outer class and "::".
#define KIV_CLASS_NAMES(X) \
  X(CKivObject, "CKivObject") \
  X(CKivString, "CKivString") \
  X(CKivStringIgnoreCase, "CKivStringIgnoreCase") \
  X(CKivStringX, "CKivStringX") \
  X(CKivCollection, "CKivCollection") \
  X(CKivCollectionBag, "CKivCollectionBag") \
  X(CKivCollectionBagInternalElem, "CKivCollectionBagInternalElem") \
  X(CKivCollectionList, "CKivCollectionList") \
  X(CKivCollectionListSorted, "CKivCollectionListSorted") \
  X(CKivCollectionArray, "CKivCollectionArray") \
  X(CKivCollectionMap, "CKivCollectionMap") \
  X(CKivCollectionMapInternalElem, "CKivCollectionMapInternalElem") \
  X(CKivCollectionMapHash, "CKivCollectionMapHash") \
  X(CKivIterator, "CKivIterator") \
  X(CKivIteratorBag, "CKivIteratorBag") \
  X(CKivIteratorList, "CKivIteratorList") \
  X(CKivIteratorListReverse, "CKivIteratorListReverse") \
  X(CKivIteratorArray, "CKivIteratorArray") \
  X(CKivIteratorMap, "CKivIteratorMap") \
  X(CKivIteratorMapHash, "CKivIteratorMapHash") \
  X(CKivStandAloneIteratorList, "CKivStandAloneIteratorList") \
  X(CKivStandAloneIteratorListReverse, "CKivStandAloneIteratorListReverse") \
  X(CKivStandAloneIteratorArray, "CKivStandAloneIteratorArray") \
  X(CKivStandAloneIteratorMapHash, "CKivStandAloneIteratorMapHash") \
  X(CKivNamedVarBase, "CKivNamedVarBase") \
  X(CKivNamedVarInt16, "CKivNamedVarInt16") \
  X(CKivNamedVarUnsignedInt16, "CKivNamedVarUnsignedInt16") \
  X(CKivNamedVarInt32, "CKivNamedVarInt32") \
  X(CKivNamedVarUnsignedInt32, "CKivNamedVarUnsignedInt32") \
  X(CKivNamedVarInt64, "CKivNamedVarInt64") \
  X(CKivNamedVarUnsignedInt64, "CKivNamedVarUnsignedInt64") \
  X(CKivNamedVarFloat, "CKivNamedVarFloat") \
  X(CKivNamedVarDouble, "CKivNamedVarDouble") \
  X(CKivNamedVarBool, "CKivNamedVarBool") \
  X(CKivNamedVarKivString, "CKivNamedVarKivString") \
  X(CKivNamedVarLinkInt16, "CKivNamedVarLinkInt16") \
  X(CKivNamedVarLinkUnsignedInt16, "CKivNamedVarLinkUnsignedInt16") \
  X(CKivNamedVarLinkInt32, "CKivNamedVarLinkInt32") \
  X(CKivNamedVarLinkUnsignedInt32, "CKivNamedVarLinkUnsignedInt32") \
  X(CKivNamedVarLinkInt64, "CKivNamedVarLinkInt64") \
  X(CKivNamedVarLinkUnsignedInt64, "CKivNamedVarLinkUnsignedInt64") \
  X(CKivNamedVarLinkFloat, "CKivNamedVarLinkFloat") \
  X(CKivNamedVarLinkDouble, "CKivNamedVarLinkDouble") \
  X(CKivNamedVarLinkBool, "CKivNamedVarLinkBool") \
  X(CKivNamedVarLinkKivString, "CKivNamedVarLinkKivString") \
  X(CKivNamedVars, "CKivNamedVars") \
  X(CKivNamedVarsGroup, "CKivNamedVarsGroup") \
  X(CKivNamedVarsGroupCollection, "CKivNamedVarsGroupCollection") \
  X(CKivStringLocalizer, "CKivStringLocalizer") \
  X(CKivStringLocalizerEnglish, "CKivStringLocalizerEnglish") \
  X(CKivStringLocalizerGeneric, "CKivStringLocalizerGeneric") \
  X(CKivStringLevenshteinCompare, "CKivStringLevenshteinCompare") \
  X(CKivStringNumberFormatInfo, "CKivStringNumberFormatInfo") \
  X(CKivStringNumberFormatInfoNormal, "CKivStringNumberFormatInfoNormal") \
  X(CKivStringNumberFormatInfoCurrency, "CKivStringNumberFormatInfoCurrency") \
  X(CKivStringNumberFormatInfoHex, "CKivStringNumberFormatInfoHex") \
  X(CKivStringNumberFormatInfoTime, "CKivStringNumberFormatInfoTime") \
  X(CKivFile, "CKivFile") \
  X(CKivRecurseSubDir, "CKivRecurseSubDir") \
  X(CKivRecurseSubDirInternalInfo, "CKivRecurseSubDirInternalInfo") \
  X(CKivThreadBase, "CKivThreadBase") \
  X(CKivThreadMgr, "CKivThreadMgr") \
  X(CKivFontCharGlyphInfo, "CKivFontCharGlyphInfo") \
  X(CKivFontCharGlyphInfo_CKerningInfo, "CKivFontCharGlyphInfo::CKerningInfo") \
  X(CKivFontFaceInfo, "CKivFontFaceInfo") \
  X(CKivFontFaceInfo_CKivFaceAvailableSizes, "CKivFontFaceInfo::CKivFaceAvailableSizes") \
  X(CKivFontData, "CKivFontData") \
  X(CKivFontData_CCharRange, "CKivFontData::CCharRange") \
  X(CKivFontData_CCharRangeSet, "CKivFontData::CCharRangeSet") \
  X(CKivFontData_CCharRangeSetCounter, "CKivFontData::CCharRangeSetCounter") \
  X(CKivFontData_CFontFile, "CKivFontData::CFontFile") \
  X(CKivFontData_CFontFamilySettingsVersion, "CKivFontData::CFontFamilySettingsVersion") \
  X(CKivFontData_CFontSize, "CKivFontData::CFontSize") \
  X(CKivFontData_CFontChar, "CKivFontData::CFontChar") \
  X(CKivFontData_CHeaderInfo, "CKivFontData::CHeaderInfo") \
  X(CKivImageBase, "CKivImageBase") \
  X(CKivImageRGBA32Base, "CKivImageRGBA32Base") \
  X(CKivImageRGBA32Generic, "CKivImageRGBA32Generic") \
  X(CKivImageRGBA32Video, "CKivImageRGBA32Video") \
  X(CKivImageGray8Base, "CKivImageGray8Base") \
  X(CKivImageGray8Generic, "CKivImageGray8Generic") \
  X(CKivPixel32ChannelBreakout, "CKivPixel32ChannelBreakout") \
  X(CKivPixel32ChannelBreakoutAsPixels, "CKivPixel32ChannelBreakoutAsPixels") \
  X(CKivDisplayRenderViewFrame, "CKivDisplayRenderViewFrame") \
  X(CKivDisplayRenderViewFrameInit, "CKivDisplayRenderViewFrameInit") \
  X(CKivDisplayInitInfoBase, "CKivDisplayInitInfoBase") \
  X(CKivDisplayInitInfoDesktop, "CKivDisplayInitInfoDesktop") \
  X(CKivDisplayInitInfoTablet, "CKivDisplayInitInfoTablet") \
  X(CKivDisplayInitInfoHandset, "CKivDisplayInitInfoHandset") \
  X(CKivDisplayInitHelperMgr, "CKivDisplayInitHelperMgr") \
  X(CKivDisplayBackFrameMgr, "CKivDisplayBackFrameMgr") \
  X(CKivDisplayMgrBase, "CKivDisplayMgrBase") \
  X(CKivDisplayMgrSysInfoBase, "CKivDisplayMgrSysInfoBase") \
  X(CKivDisplayRenderBase, "CKivDisplayRenderBase") \
  X(CKivDisplayRenderView, "CKivDisplayRenderView") \
  X(CKivDisplayRenderSurf, "CKivDisplayRenderSurf") \
  X(CKivDisplayRenderViewD3D, "CKivDisplayRenderViewD3D") \
  X(CKivDisplayRenderSurfD3D, "CKivDisplayRenderSurfD3D") \
  X(CKivDisplayMgrD3DWin, "CKivDisplayMgrD3DWin") \
  X(CKivDisplayRenderViewD3DWin, "CKivDisplayRenderViewD3DWin") \
  X(CKivDisplayRenderSurfD3DWin, "CKivDisplayRenderSurfD3DWin") \
  X(CKivTex, "CKivTex") \
  X(CKivTexLock, "CKivTexLock") \
  X(CKivTexD3D, "CKivTexD3D") \
  X(CKivTexD3DWin, "CKivTexD3DWin") \
  X(CKivTexLockD3DWinInternal, "CKivTexLockD3DWinInternal") \
  X(CKivTexMgr, "CKivTexMgr") \
  X(CKivTexMgrD3D, "CKivTexMgrD3D") \
  X(CKivTexMgrD3DWin, "CKivTexMgrD3DWin") \
  X(CKivTexAtlas, "CKivTexAtlas") \
  X(CKivTexAtlasElem, "CKivTexAtlasElem") \
  X(CKivTexLoaderSourceBase, "CKivTexLoaderSourceBase") \
  X(CKivTexLoaderSourceEmpty, "CKivTexLoaderSourceEmpty") \
  X(CKivTexLoaderSourceSolid, "CKivTexLoaderSourceSolid") \
  X(CKivTexLoaderSourceFile, "CKivTexLoaderSourceFile") \
  X(CKivTexLoaderSourceRezItem, "CKivTexLoaderSourceRezItem") \
  X(CKivTexLoaderSourceMemory, "CKivTexLoaderSourceMemory") \
  X(CKivTexLoaderSourceCxImage, "CKivTexLoaderSourceCxImage") \
  X(CKivTexLoader, "CKivTexLoader") \
  X(CKivTexLoaderKAM, "CKivTexLoaderKAM") \
  X(CKivTexLoaderKAT, "CKivTexLoaderKAT") \
  X(CKivTexLoaderKIM, "CKivTexLoaderKIM") \
  X(CKivTexLoaderKID, "CKivTexLoaderKID") \
  X(CKivTexLoaderJP2, "CKivTexLoaderJP2") \
  X(CKivTexLoaderJPG, "CKivTexLoaderJPG") \
  X(CKivTexLoaderPNG, "CKivTexLoaderPNG") \
  X(CKivTexLoaderBMP, "CKivTexLoaderBMP") \
  X(CKivTexLoaderTGA, "CKivTexLoaderTGA") \
  X(CKivTexLoaderGIF, "CKivTexLoaderGIF") \
  X(CKivTexLoaderPCX, "CKivTexLoaderPCX") \
  X(CKivImageAtlasElem, "CKivImageAtlasElem") \
  X(CKivImageAtlasMaster, "CKivImageAtlasMaster") \
  X(CKivImageAtlasCreateSettings, "CKivImageAtlasCreateSettings") \
  X(CKivImageAtlasMgr, "CKivImageAtlasMgr") \
  X(CKivImageDataFormat, "CKivImageDataFormat") \
  X(CKivImageDataFormat_CImageDataInst, "CKivImageDataFormat::CImageDataInst") \
  X(CKivImageDataFormat_CImageInst, "CKivImageDataFormat::CImageInst") \
  X(CKiv2DRectBinPacker, "CKiv2DRectBinPacker") \
  X(CKiv2DRectBinPacker_CInputItem, "CKiv2DRectBinPacker::CInputItem") \
  X(CKiv2DRectBinPacker_COutputItem, "CKiv2DRectBinPacker::COutputItem") \
  X(CKiv2DRectBinPacker_COpenSpace, "CKiv2DRectBinPacker::COpenSpace") \
  X(CKiv2DRectBinPacker_CBinPackerStartInfo, "CKiv2DRectBinPacker::CBinPackerStartInfo") \
  X(CKivCxImageWrap, "CKivCxImageWrap") \
  X(CKivWap, "CKivWap") \
  X(CWapObj, "CWapObj") \
  X(CVisual, "CVisual") \
  X(CDynamic, "CDynamic") \
  X(CDynamicBrand, "CDynamicBrand") \
  X(CDynamicMgr, "CDynamicMgr") \
  X(CSprite, "CSprite") \
  X(CCustomSprite, "CCustomSprite") \
  X(CMultiSprite, "CMultiSprite") \
  X(CRenderSprite, "CRenderSprite") \
  X(CFixed, "CFixed") \
  X(CFixedMgr, "CFixedMgr") \
  X(CTile, "CTile") \
  X(CLogic, "CLogic") \
  X(CLogicMgr, "CLogicMgr") \
  X(CImage, "CImage") \
  X(CImageSet, "CImageSet") \
  X(CImageMgr, "CImageMgr") \
  X(CSound, "CSound") \
  X(CSoundMgr, "CSoundMgr") \
  X(CAni, "CAni") \
  X(CAniCmd, "CAniCmd") \
  X(CAniProg, "CAniProg") \
  X(CAniMgr, "CAniMgr") \
  X(CPage, "CPage") \
  X(CPageMgr, "CPageMgr") \
  X(CVirtPage, "CVirtPage") \
  X(CViewPage, "CViewPage")

// Declares each record that KivClassNames.cpp defines from this same list, so a GetClassName
// override can pass, say, g_ClassName_CKivTex to Kiv_BuildClassName. A nested entry such as
// CKivFontData_CFontFile uses an underscore in its identifier, while its text keeps "::".
#define KIV_DECLARE_CLASS_NAME(ident, text) extern CKivClassName g_ClassName_##ident;
// The declarations, the definitions and the pointer table all expand this one list, so they stay
// in step. The order of the entries is the order that Kiv_GetClassNameTable reports.
KIV_CLASS_NAMES(KIV_DECLARE_CLASS_NAME)
#undef KIV_DECLARE_CLASS_NAME
