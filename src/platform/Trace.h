#pragma once
// The event trace of a run (--trace FILE): one JSON object a line for every game event as it
// happens, each with the frame, the tick and the event's name, so that a long replay can be
// checked without a state dump per frame.
#include <filesystem>
#include <string>
#include <string_view>

// Starts writing to the file (replacing it); false with the reason when it cannot be opened.
bool OpenTrace(const std::filesystem::path& path, std::string* error);
void CloseTrace();
// True while events go anywhere: a file or a listener.
bool TraceOpen();
// Every event also goes to the listener (a replay waiting for one); null removes it.
void SetTraceListener(void (*listener)(const char* event, const std::string& fields));

// Writes one line: {"frame": F, "ms": T, "event": "NAME"<fields>}. `fields` is empty or
// starts with ", " and holds the event's own "key": value pairs.
void TraceEvent(const char* event, const std::string& fields = {});

// A JSON string (with its quotes) of game text in Big5, through the one writer (JsonWrite.h).
std::string JsonString(std::string_view big5);
