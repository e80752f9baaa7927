#pragma once

#include <string>

// Whether address may be offered and opened as a download link: it starts with "http://" or
// "https://" (ASCII case ignored) followed by at least one more byte, and every byte is a URL
// character (letters, digits and - . _ ~ : / ? # [ ] @ ! $ & ' ( ) * + , ; = %). Any thread.
bool isAcceptedDownloadAddress(const std::string& address);

// Opens an accepted download address in the desktop's web browser. On Linux the desktop's opener
// "xdg-open", found on PATH, gets the address as its one argument, without a shell, detached from
// this process; elsewhere the framework's browser launcher. Returns false when the address is not
// accepted or the opener could not be started; whether the browser then shows the page is not
// known. Message thread.
bool openDownloadAddress(const std::string& address);
