#pragma once
// The one writer of JSON values the engine's documents share (the --state dump, the --trace
// lines, the editor's state): whatever bytes a save, a table or a script holds, what it writes is
// valid JSON. Json.h is its reader.
#include <string>
#include <string_view>

namespace platform {

// A JSON string with its quotes. Quotes and backslashes are escaped, control characters written
// as \uXXXX, and each byte that is not part of well-formed UTF-8 as the code point of the same
// value (\u00XX), so that damaged text stays readable and never breaks the document.
std::string JsonQuote(std::string_view utf8);
// Game text in Big5, written as UTF-8.
std::string JsonQuoteBig5(std::string_view big5);
// A number as a stream writes it (%g for a fraction), and null for NaN and the infinities,
// which JSON cannot hold.
std::string JsonNumber(double value);

}  // namespace platform
