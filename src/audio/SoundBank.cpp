/*
 * Keeps up to kSoundSlots decoded sounds in slots that share their index with the mixer's sound
 * for that slot, so a handle is both. Loading reads the file through GameRoot, decodes it at the
 * mixer's rate and takes the lowest free slot. Numbered sounds are cached by number with a
 * reference count: a lookup reuses the cached handle, a release only stops the sound once the
 * count reaches zero, and the clear frees the slots. The free functions forward to the global
 * bank; without one they return −1 or do nothing, except that ReleaseWave still resets the handle.
 */
#include "audio/SoundBank.h"

#include <algorithm>
#include <cstdio>

#include "audio/Wave.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"

int SoundVolume = 0;
SoundBank* Sounds = nullptr;
int SndS012 = -1, SndClick = -1, SndWarning = -1, SndTalk = -1, SndMPClick = -1,
    SndScrollClick = -1;

SoundBank::SoundBank(platform::Host* window) : window_(window) {
  // The output opens first: it tells the mixer its rate, which every sound is converted to.
  if (window_) {
    // OpenAudio gets the mixer's address; mixer_ is declared before out_, so it is destroyed after
    // the output.
    out_ = window_->OpenAudio(&mixer_);
    window_->SetAudio(out_.get());
  }
}

SoundBank::~SoundBank() {
  // The output stops calling the mixer before anything else goes.
  if (window_ && window_->Audio() == out_.get()) window_->SetAudio(nullptr);
  // Reset here because slots_ is declared after out_ and would otherwise be destroyed while the
  // output still runs.
  out_.reset();
}

int SoundBank::LoadWave(const char* path) {
  if (!path) return -1;
  std::string error;
  // Without GameRoot nothing is read and error stays empty, so the logged line carries no reason.
  auto bytes = GameRoot ? GameRoot->ReadAll(path, &error) : std::nullopt;
  std::optional<platform::Pcm> pcm;
  if (bytes) {
    pcm = DecodeWave(*bytes, &error, mixer_.Rate());
    // Only decode errors get the path prefix; read errors keep ReadAll's own text.
    if (!pcm) error = "\"" + std::string(path) + "\": " + error;
  }
  if (!pcm) {
    platform::LogProblem("meridian: sound not loaded: %s\n", error.c_str());
    return -1;
  }
  // The lowest free slot wins: with 0–2 taken and 1 released, the next load gets handle 1.
  for (int i = 0; i < kSoundSlots; ++i) {
    if (slots_[i]) continue;
    slots_[i] = std::make_shared<const platform::Pcm>(std::move(*pcm));
    mixer_.SetSound(i, slots_[i]);
    return i;
  }
  platform::LogProblem("meridian: sound \"%s\": all %d sound slots are in use\n", path,
                       kSoundSlots);
  return -1;
}

bool SoundBank::Loaded(int h) const {
  return h >= 0 && h < kSoundSlots && slots_[h];
}

void SoundBank::PlayWave(int handle, int loop) {
  if (!Loaded(handle)) return;
  // SoundVolume is read each time a sound starts and clamped, so a stored 500 plays at 0.
  mixer_.Play(handle, loop != 0, std::clamp(SoundVolume, -10000, 0));
}

void SoundBank::StopWave(int handle) {
  if (Loaded(handle)) mixer_.Stop(handle);
}

void SoundBank::ReleaseWave(int* handle) {
  // Null and −1 are ignored; an out-of-range or empty-slot handle is still set to −1.
  if (!handle || *handle == -1) return;
  if (Loaded(*handle)) {
    mixer_.SetSound(*handle, nullptr);
    slots_[*handle].reset();
  }
  *handle = -1;
}

int SoundBank::GetNumberedSound(int number, int add_reference) {
  auto it = numbered_.find(number);
  // A cached −1 from a failed load is returned as it is, so a missing file is tried once per cache
  // life.
  if (it != numbered_.end()) {
    if (add_reference) ++it->second.references;
    return it->second.handle;
  }
  char path[64];
  // Numbers from 100000 up are item-drop sounds: 100007 loads Data\Wave\ItemDown\7.wav.
  if (number >= 100000) {
    std::snprintf(path, sizeof path, "Data\\Wave\\ItemDown\\%d.wav", number - 100000);
  } else {
    std::snprintf(path, sizeof path, "Data\\Wave\\%d.wav", number);
  }
  const int handle = LoadWave(path);
  // Cached even when loading failed; the count starts at 1 only when a reference is asked for.
  numbered_[number] = {handle, add_reference ? 1 : 0};
  return handle;
}

void SoundBank::ReleaseNumberedSound(int number) {
  auto it = numbered_.find(number);
  if (it == numbered_.end()) return;
  // The count never goes below zero; at zero the sound stops but keeps its slot until
  // ClearNumberedSounds.
  if (it->second.references > 0) --it->second.references;
  if (it->second.references == 0) StopWave(it->second.handle);
}

void SoundBank::ClearNumberedSounds() {
  // Every cached slot is freed, including ones whose count is still above zero.
  for (auto& [number, entry] : numbered_) ReleaseWave(&entry.handle);
  numbered_.clear();
}

int SoundBank::NumberedReferences(int number) const {
  auto it = numbered_.find(number);
  return it == numbered_.end() ? -1 : it->second.references;
}

int LoadWave(const char* path) {
  return Sounds ? Sounds->LoadWave(path) : -1;
}
void PlayWave(int handle, int loop) {
  if (Sounds) Sounds->PlayWave(handle, loop);
}
void StopWave(int handle) {
  if (Sounds) Sounds->StopWave(handle);
}
void ReleaseWave(int* handle) {
  if (Sounds) {
    Sounds->ReleaseWave(handle);
  } else if (handle) {
    *handle = -1;
  }
}
int GetNumberedSound(int number, int add_reference) {
  return Sounds ? Sounds->GetNumberedSound(number, add_reference) : -1;
}
void ReleaseNumberedSound(int number) {
  if (Sounds) Sounds->ReleaseNumberedSound(number);
}
void ClearNumberedSounds() {
  if (Sounds) Sounds->ClearNumberedSounds();
}

void InitMusic(platform::Host* window) {
  delete Sounds;
  Sounds = new SoundBank(window);
}

void ReleaseMusic() {
  delete Sounds;
  Sounds = nullptr;
}
