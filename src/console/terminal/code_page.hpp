// The console's character codes (code page 437) as Unicode, both ways.
#pragma once

namespace tervanok {

// The character that code 0 to 255 shows on the console; code 0 shows as a blank.
char32_t code_page_to_unicode(unsigned char code);

// The console code of a character typed as Unicode, or -1 when the console has none for it.
int unicode_to_code_page(char32_t ch);

}  // namespace tervanok
