// The scene's sound manager (CSoundMgr): sounds by name, replay intervals, random picks, decoders and loading.
#pragma once

#include <cstdint>

#include "Src/core/KivCollectionMapHash.h"
#include "Src/runtime/Sound.h"
#include "Src/runtime/WapObj.h"

class CKivDirectSoundMgr;
class CKivIteratorMapHash;
class CKivRezDir;
class CKivRezItem;
class CSoundDecoderBase;

// Decoder slots; the first empty slot ends the list.
inline constexpr int kSoundMgrDecoderSlots = 10;

// The game's sound switch: nothing plays or fades while it is off.
extern bool g_bSoundEnabled;

class CSoundMgr : public CWapObj {
public:
  explicit CSoundMgr(CKivWap* pWap, int32_t nId = 0);
  ~CSoundMgr() override;
  const CKivString* GetClassName() const override;
  // Usable with a sound output, or when it was told there is none (it then refuses everything).
  bool IsValid() const override { return m_pDirectSoundMgr != nullptr || m_bNoDevice; }

  // Removes and releases every sound, lets the output free its buffers and forgets the output.
  void Term() override;
  int32_t GetType() const override { return kWapTypeDynamic; }

  // Links the scene's sound output; null counts as no device.
  void SetDirectSoundMgr(CKivDirectSoundMgr* pMgr);
  CKivDirectSoundMgr* GetDirectSoundMgr() const { return m_pDirectSoundMgr; }

  // Playing. Each refuses without a device, for an unknown name, while g_bSoundEnabled is off, or inside the
  // sound's minimum replay interval (counted in scene frame time; frame time 0 always plays).
  bool PlaySound(const char* pszName);
  bool PlaySoundAt(const char* pszName, int32_t nVolumePercent, int32_t nPan);
  // Plays one entry picked with the program-wide generator; an empty entry plays nothing.
  bool PlayRandomSound(CSound* const* ppSounds, int32_t nCount);
  // Takes the generator step of a pick without playing anything.
  void AdvanceRandom(CSound* const* ppSounds, int32_t nCount);
  // Stops and rewinds every play instance of every sound that is not music.
  bool StopAllEffects();
  // Sets the volume of every play instance of the music sounds.
  bool SetVolumeOfMarkedSounds(int32_t nPercent);
  // Makes the sound's format (as stereo) the output's primary format.
  bool SetPrimaryFormatFromSound(CSound* pSound);
  // Restarts the manager's own walk and answers the first sound, or null.
  CSound* GetFirstSound();
  // The next sound of the walk GetFirstSound started, or null.
  CSound* GetNextSound();

  // Loading.
  // Puts the decoder (not owned) into the first empty slot; false when all are taken.
  bool RegisterDecoder(CSoundDecoderBase* pDecoder);
  // On, sounds of a decoder's type keep their compressed bytes at load and are decoded on first use
  // (CSound::GetBuffer), so sounds never played are never decoded; off (the default), they decode at load.
  void SetDecodeOnFirstUse(bool bOn) { m_bDecodeOnFirstUse = bOn; }
  CSound* AddSound(const char* pszName, CKivRezItem* pItem);
  CSound* AddSoundFromWav(const char* pszName, CKivRezItem* pItem);
  CSound* AddSoundDecoded(const char* pszName, CKivRezItem* pItem, CSoundDecoderBase* pDecoder);
  // Loads a directory tree, naming each sound by its directories and name joined with the separator.
  int32_t AddSoundsFromRezDir(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator);
  bool RemoveSound(const char* pszName);
  // Removes every sound whose name begins with the prefix and "_" (case ignored).
  int32_t RemoveSoundsByPrefix(const char* pszPrefix);

  // The sound of that name (case ignored), or null. With an output, a name not found is noted as a lookup miss
  // (without one no sound is ever loaded, so nothing is noted).
  CSound* FindSound(const char* pszName);
  // Probes, noting no miss: for callers that load a sound on demand, or act only on one already loaded.
  CSound* ProbeSound(const char* pszName);
  bool HasSound(const char* pszName) { return ProbeSound(pszName) != nullptr; }
  int32_t GetSoundCount() const { return m_SoundMap.GetCount(); }
  bool HasDevice() const { return !m_bNoDevice && m_pDirectSoundMgr != nullptr; }

  CKivCollectionMapHash m_SoundMap;
  uint32_t m_uDefaultReplayMs = 0;
  CSoundDecoderBase* m_apDecoders[kSoundMgrDecoderSlots] = {};
  int32_t m_nSpare[3] = {1, 0, 0};

private:
  bool PlayChecked(CSound* pSound, int32_t nVolumePercent, int32_t nPan);
  CSound* LoadSound(const char* pszName, CKivRezItem* pItem, CSoundDecoderBase* pDecoder);
  bool Register(CSound* pSound, const char* pszName);
  int32_t AddSoundsFromRezDirAt(CKivRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth);

  CKivIteratorMapHash* m_pIterator = nullptr;
  CKivDirectSoundMgr* m_pDirectSoundMgr = nullptr;
  bool m_bNoDevice = false;
  bool m_bDecodeOnFirstUse = false;
};

// The random pick of a sound list: one generator step, that value modulo the count.
int32_t Kiv_PickSoundIndex(int32_t nCount);
