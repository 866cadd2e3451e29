/*
 * Picks a country code out of the environment's locale settings.
 */
#include "server/locale_country.h"

#include <cstdlib>

#include "server/arena/starter_pool.h"

namespace server {

std::string CountryFromLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string locale(value);
    size_t underscore = locale.find('_');
    // The first non-empty variable decides alone: with LC_ALL=C the answer is "" even if LANG is
    // en_US.UTF-8.
    if (underscore == std::string::npos) return "";
    std::string code = locale.substr(underscore + 1, 2);
    return IsCountryCodeForm(code) ? code : "";
  }
  return "";
}

}  // namespace server
