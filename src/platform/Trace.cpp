/*
 * Routes game events to an optional trace file and an optional listener, both held in file-scope
 * state. OpenTrace replaces any open file. TraceEvent feeds the listener first and then appends
 * one JSON line if a file is open.
 */
#include "platform/Trace.h"

#include <cstdio>

#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/Host.h"
#include "platform/JsonWrite.h"
#include "platform/RunControl.h"

namespace {
std::FILE* TraceFile = nullptr;
void (*Listener)(const char*, const std::string&) = nullptr;
}  // namespace

bool OpenTrace(const std::filesystem::path& path, std::string* error) {
  CloseTrace();
  TraceFile = std::fopen(path.c_str(), "w");
  if (!TraceFile && error) *error = "cannot write the trace to " + path.string();
  return TraceFile != nullptr;
}

void CloseTrace() {
  if (TraceFile) std::fclose(TraceFile);
  TraceFile = nullptr;
}

bool TraceOpen() {
  return TraceFile != nullptr || Listener != nullptr;
}

void SetTraceListener(void (*listener)(const char* event, const std::string& fields)) {
  Listener = listener;
}

void TraceEvent(const char* event, const std::string& fields) {
  if (Listener) Listener(event, fields);
  if (!TraceFile) return;
  // The frame comes from the window's run control when there is one, else 0; the tick comes from
  // GetTickCount.
  const platform::RunControl* run = ghWnd ? ghWnd->Run() : nullptr;
  std::fprintf(TraceFile, "{\"frame\": %u, \"ms\": %u, \"event\": \"%s\"%s}\n",
               run ? run->Frame() : 0u, GetTickCount(), event, fields.c_str());
  // A run that ends in a crash still leaves every event before it.
  std::fflush(TraceFile);
}

// Picks the quoter by the loaded root's encoding; with no root loaded, the text is quoted as Big5.
std::string JsonString(std::string_view big5) {
  // A language pack's texts are UTF-8 already.
  if (GameRoot && GameRoot->Encoding() == platform::TextEncoding::kUtf8)
    return platform::JsonQuote(big5);
  return platform::JsonQuoteBig5(big5);
}
