// The country of this machine's locale (the "US" of LANG=en_US.UTF-8), the country
// code the server gives new players when nothing better is known; "" when the locale
// names none.
#pragma once

#include <string>

namespace server {

std::string CountryFromLocale();

}  // namespace server
