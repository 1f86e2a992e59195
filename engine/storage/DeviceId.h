#pragma once
// The device identifier: 32 hexadecimal digits (a random version-4 UUID without dashes), made
// once and kept in the file "device-id" in the persistent data folder, so every later run on
// this device reads the same text.
#include <filesystem>
#include <string>

namespace bt {

// The identifier of the persistent data folder in use (made and stored on first use). A file
// that does not hold an identifier is set aside with an error in the log and a new one is made;
// when nothing can be written the new identifier still serves this run.
const std::string& deviceIdentifier();

// The identifier kept in `folder`, made there when missing (what deviceIdentifier() uses).
std::string loadOrCreateDeviceIdentifier(const std::filesystem::path& folder);

// True for text of the identifier's form.
bool isDeviceIdentifier(const std::string& text);

} // namespace bt
