// The null audio device: output that goes nowhere.
#pragma once

#include <memory>

#include "platform/audio/AudioDevice.h"

namespace plat {

class NullAudioDevice final : public AudioDevice {
public:
  const char* GetName() const override { return "null"; }
  bool Open(int nSampleRate, int nChannels) override;
  void Close() override { m_bOpen = false; }
  bool IsOpen() const override { return m_bOpen; }

  static std::unique_ptr<AudioDevice> Create() { return std::make_unique<NullAudioDevice>(); }

private:
  bool m_bOpen = false;
};

}  // namespace plat
