// The number of colours a terminal's compiled terminfo entry gives, for a
// TERM that names fewer than its terminal has.
#pragma once

namespace velm {

// The entry's colors capability, searched where the curses libraries look
// ($TERMINFO, ~/.terminfo, $TERMINFO_DIRS, /etc/terminfo, /lib/terminfo,
// /usr/share/terminfo); -1 when there is no entry, no such capability, or
// term is no plain name (a slash or a leading dot would leave the folders).
int terminfo_colours(const char* term);

// The same from one entry's bytes.
int terminfo_colours_of(const unsigned char* bytes, long n);

}  // namespace velm
