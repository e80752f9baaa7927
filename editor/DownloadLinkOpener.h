#pragma once

#include <string>
#include <vector>

// Whether address may be offered and opened as a download link: it starts with "http://" or
// "https://" (ASCII case ignored) followed by at least one more byte, and every byte is a URL
// character (letters, digits and - . _ ~ : / ? # [ ] @ ! $ & ' ( ) * + , ; = %). Any thread.
bool isAcceptedDownloadAddress(const std::string& address);

// The programs that openDownloadAddress tries on Linux, in this order: the desktop's opener, the
// system's choices of browser, then common browsers. Any thread.
const std::vector<std::string>& browserLaunchers();

// Opens an accepted download address in the desktop's web browser. On Linux the first of
// `launchers` found on PATH that can be started gets the address as its one argument, without a
// shell, detached from this process; elsewhere the framework's browser launcher. Returns false
// when the address is not accepted or no launcher could be started; whether the browser then
// shows the page is not known. Message thread.
bool openDownloadAddress(const std::string& address,
                         const std::vector<std::string>& launchers = browserLaunchers());
