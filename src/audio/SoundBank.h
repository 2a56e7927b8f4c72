#pragma once
// The sound bank: 128 slots of whole sounds, addressed by handles (slot indices; −1 is no
// sound), and the numbered sounds of the data tables, cached with reference counts for the
// life of a map.
#include <map>
#include <memory>
#include <string>

#include "platform/Host.h"
#include "platform/Mixer.h"

constexpr int kSoundSlots = 128;

class SoundBank {
 public:
  explicit SoundBank(platform::Host* window);
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // A handle, or −1 (with one line naming the file) when the file cannot be loaded or the
  // bank is full.
  int LoadWave(const char* path);
  void PlayWave(int handle, int loop);
  void StopWave(int handle);
  void ReleaseWave(int* handle);
  bool Loaded(int handle) const;

  int GetNumberedSound(int number, int add_reference);
  void ReleaseNumberedSound(int number);
  void ClearNumberedSounds();
  // The reference count of a cached number, −1 when not cached (for tests and tools).
  int NumberedReferences(int number) const;

  platform::Mixer& Mix() { return mixer_; }
  platform::AudioOut* Output() { return out_.get(); }

 private:
  platform::Mixer mixer_;
  std::unique_ptr<platform::AudioOut> out_;
  platform::Host* window_;
  std::shared_ptr<const platform::Pcm> slots_[kSoundSlots];
  struct Numbered {
    int handle;
    int references;
  };
  std::map<int, Numbered> numbered_;
};

// Hundredths of a decibel, −10000 to 0, applied whenever a sound starts.
extern int SoundVolume;
extern SoundBank* Sounds;

// The bank's operations on the global bank, as the rest of the game calls them; each does
// nothing without a bank.
int LoadWave(const char* path);
void PlayWave(int handle, int loop);
void StopWave(int handle);
void ReleaseWave(int* handle);
int GetNumberedSound(int number, int add_reference);
void ReleaseNumberedSound(int number);
void ClearNumberedSounds();

// Creates the bank and its sound output; the music release destroys it.
// The sounds every mode shares, loaded by the shell at start-up; -1 when not loaded.
extern int SndS012, SndClick, SndWarning, SndTalk, SndMPClick, SndScrollClick;

void InitMusic(platform::Host* window);
void ReleaseMusic();
