// The player's country as the server sends it: a two-letter code whose value indexes the
// flag table. The 250 members are the 249 officially assigned ISO 3166-1 alpha-2 codes
// plus XK (Kosovo, user-assigned but in common use), all in alphabetical order,
// numbered 0 to 249. The flag table is indexed by these values: never reorder them.
#pragma once

#include <string_view>
#include <utility>

#include "core/types/enum_text.h"

enum class CountryCode : int {
  AD = 0, AE = 1, AF = 2, AG = 3, AI = 4, AL = 5, AM = 6, AO = 7, AQ = 8, AR = 9,
  AS = 10, AT = 11, AU = 12, AW = 13, AX = 14, AZ = 15, BA = 16, BB = 17, BD = 18, BE = 19,
  BF = 20, BG = 21, BH = 22, BI = 23, BJ = 24, BL = 25, BM = 26, BN = 27, BO = 28, BQ = 29,
  BR = 30, BS = 31, BT = 32, BV = 33, BW = 34, BY = 35, BZ = 36, CA = 37, CC = 38, CD = 39,
  CF = 40, CG = 41, CH = 42, CI = 43, CK = 44, CL = 45, CM = 46, CN = 47, CO = 48, CR = 49,
  CU = 50, CV = 51, CW = 52, CX = 53, CY = 54, CZ = 55, DE = 56, DJ = 57, DK = 58, DM = 59,
  DO = 60, DZ = 61, EC = 62, EE = 63, EG = 64, EH = 65, ER = 66, ES = 67, ET = 68, FI = 69,
  FJ = 70, FK = 71, FM = 72, FO = 73, FR = 74, GA = 75, GB = 76, GD = 77, GE = 78, GF = 79,
  GG = 80, GH = 81, GI = 82, GL = 83, GM = 84, GN = 85, GP = 86, GQ = 87, GR = 88, GS = 89,
  GT = 90, GU = 91, GW = 92, GY = 93, HK = 94, HM = 95, HN = 96, HR = 97, HT = 98, HU = 99,
  ID = 100, IE = 101, IL = 102, IM = 103, IN = 104, IO = 105, IQ = 106, IR = 107, IS = 108, IT = 109,
  JE = 110, JM = 111, JO = 112, JP = 113, KE = 114, KG = 115, KH = 116, KI = 117, KM = 118, KN = 119,
  KP = 120, KR = 121, KW = 122, KY = 123, KZ = 124, LA = 125, LB = 126, LC = 127, LI = 128, LK = 129,
  LR = 130, LS = 131, LT = 132, LU = 133, LV = 134, LY = 135, MA = 136, MC = 137, MD = 138, ME = 139,
  MF = 140, MG = 141, MH = 142, MK = 143, ML = 144, MM = 145, MN = 146, MO = 147, MP = 148, MQ = 149,
  MR = 150, MS = 151, MT = 152, MU = 153, MV = 154, MW = 155, MX = 156, MY = 157, MZ = 158, NA = 159,
  NC = 160, NE = 161, NF = 162, NG = 163, NI = 164, NL = 165, NO = 166, NP = 167, NR = 168, NU = 169,
  NZ = 170, OM = 171, PA = 172, PE = 173, PF = 174, PG = 175, PH = 176, PK = 177, PL = 178, PM = 179,
  PN = 180, PR = 181, PS = 182, PT = 183, PW = 184, PY = 185, QA = 186, RE = 187, RO = 188, RS = 189,
  RU = 190, RW = 191, SA = 192, SB = 193, SC = 194, SD = 195, SE = 196, SG = 197, SH = 198, SI = 199,
  SJ = 200, SK = 201, SL = 202, SM = 203, SN = 204, SO = 205, SR = 206, SS = 207, ST = 208, SV = 209,
  SX = 210, SY = 211, SZ = 212, TC = 213, TD = 214, TF = 215, TG = 216, TH = 217, TJ = 218, TK = 219,
  TL = 220, TM = 221, TN = 222, TO = 223, TR = 224, TT = 225, TV = 226, TW = 227, TZ = 228, UA = 229,
  UG = 230, UM = 231, US = 232, UY = 233, UZ = 234, VA = 235, VC = 236, VE = 237, VG = 238, VI = 239,
  VN = 240, VU = 241, WF = 242, WS = 243, XK = 244, YE = 245, YT = 246, ZA = 247, ZM = 248, ZW = 249,
};

inline constexpr int kCountryCodeCount = 250;

template <>
struct EnumText<CountryCode> {
  static constexpr std::pair<CountryCode, std::string_view> entries[] = {
      {CountryCode::AD, "AD"}, {CountryCode::AE, "AE"}, {CountryCode::AF, "AF"}, {CountryCode::AG, "AG"}, {CountryCode::AI, "AI"}, {CountryCode::AL, "AL"},
      {CountryCode::AM, "AM"}, {CountryCode::AO, "AO"}, {CountryCode::AQ, "AQ"}, {CountryCode::AR, "AR"}, {CountryCode::AS, "AS"}, {CountryCode::AT, "AT"},
      {CountryCode::AU, "AU"}, {CountryCode::AW, "AW"}, {CountryCode::AX, "AX"}, {CountryCode::AZ, "AZ"}, {CountryCode::BA, "BA"}, {CountryCode::BB, "BB"},
      {CountryCode::BD, "BD"}, {CountryCode::BE, "BE"}, {CountryCode::BF, "BF"}, {CountryCode::BG, "BG"}, {CountryCode::BH, "BH"}, {CountryCode::BI, "BI"},
      {CountryCode::BJ, "BJ"}, {CountryCode::BL, "BL"}, {CountryCode::BM, "BM"}, {CountryCode::BN, "BN"}, {CountryCode::BO, "BO"}, {CountryCode::BQ, "BQ"},
      {CountryCode::BR, "BR"}, {CountryCode::BS, "BS"}, {CountryCode::BT, "BT"}, {CountryCode::BV, "BV"}, {CountryCode::BW, "BW"}, {CountryCode::BY, "BY"},
      {CountryCode::BZ, "BZ"}, {CountryCode::CA, "CA"}, {CountryCode::CC, "CC"}, {CountryCode::CD, "CD"}, {CountryCode::CF, "CF"}, {CountryCode::CG, "CG"},
      {CountryCode::CH, "CH"}, {CountryCode::CI, "CI"}, {CountryCode::CK, "CK"}, {CountryCode::CL, "CL"}, {CountryCode::CM, "CM"}, {CountryCode::CN, "CN"},
      {CountryCode::CO, "CO"}, {CountryCode::CR, "CR"}, {CountryCode::CU, "CU"}, {CountryCode::CV, "CV"}, {CountryCode::CW, "CW"}, {CountryCode::CX, "CX"},
      {CountryCode::CY, "CY"}, {CountryCode::CZ, "CZ"}, {CountryCode::DE, "DE"}, {CountryCode::DJ, "DJ"}, {CountryCode::DK, "DK"}, {CountryCode::DM, "DM"},
      {CountryCode::DO, "DO"}, {CountryCode::DZ, "DZ"}, {CountryCode::EC, "EC"}, {CountryCode::EE, "EE"}, {CountryCode::EG, "EG"}, {CountryCode::EH, "EH"},
      {CountryCode::ER, "ER"}, {CountryCode::ES, "ES"}, {CountryCode::ET, "ET"}, {CountryCode::FI, "FI"}, {CountryCode::FJ, "FJ"}, {CountryCode::FK, "FK"},
      {CountryCode::FM, "FM"}, {CountryCode::FO, "FO"}, {CountryCode::FR, "FR"}, {CountryCode::GA, "GA"}, {CountryCode::GB, "GB"}, {CountryCode::GD, "GD"},
      {CountryCode::GE, "GE"}, {CountryCode::GF, "GF"}, {CountryCode::GG, "GG"}, {CountryCode::GH, "GH"}, {CountryCode::GI, "GI"}, {CountryCode::GL, "GL"},
      {CountryCode::GM, "GM"}, {CountryCode::GN, "GN"}, {CountryCode::GP, "GP"}, {CountryCode::GQ, "GQ"}, {CountryCode::GR, "GR"}, {CountryCode::GS, "GS"},
      {CountryCode::GT, "GT"}, {CountryCode::GU, "GU"}, {CountryCode::GW, "GW"}, {CountryCode::GY, "GY"}, {CountryCode::HK, "HK"}, {CountryCode::HM, "HM"},
      {CountryCode::HN, "HN"}, {CountryCode::HR, "HR"}, {CountryCode::HT, "HT"}, {CountryCode::HU, "HU"}, {CountryCode::ID, "ID"}, {CountryCode::IE, "IE"},
      {CountryCode::IL, "IL"}, {CountryCode::IM, "IM"}, {CountryCode::IN, "IN"}, {CountryCode::IO, "IO"}, {CountryCode::IQ, "IQ"}, {CountryCode::IR, "IR"},
      {CountryCode::IS, "IS"}, {CountryCode::IT, "IT"}, {CountryCode::JE, "JE"}, {CountryCode::JM, "JM"}, {CountryCode::JO, "JO"}, {CountryCode::JP, "JP"},
      {CountryCode::KE, "KE"}, {CountryCode::KG, "KG"}, {CountryCode::KH, "KH"}, {CountryCode::KI, "KI"}, {CountryCode::KM, "KM"}, {CountryCode::KN, "KN"},
      {CountryCode::KP, "KP"}, {CountryCode::KR, "KR"}, {CountryCode::KW, "KW"}, {CountryCode::KY, "KY"}, {CountryCode::KZ, "KZ"}, {CountryCode::LA, "LA"},
      {CountryCode::LB, "LB"}, {CountryCode::LC, "LC"}, {CountryCode::LI, "LI"}, {CountryCode::LK, "LK"}, {CountryCode::LR, "LR"}, {CountryCode::LS, "LS"},
      {CountryCode::LT, "LT"}, {CountryCode::LU, "LU"}, {CountryCode::LV, "LV"}, {CountryCode::LY, "LY"}, {CountryCode::MA, "MA"}, {CountryCode::MC, "MC"},
      {CountryCode::MD, "MD"}, {CountryCode::ME, "ME"}, {CountryCode::MF, "MF"}, {CountryCode::MG, "MG"}, {CountryCode::MH, "MH"}, {CountryCode::MK, "MK"},
      {CountryCode::ML, "ML"}, {CountryCode::MM, "MM"}, {CountryCode::MN, "MN"}, {CountryCode::MO, "MO"}, {CountryCode::MP, "MP"}, {CountryCode::MQ, "MQ"},
      {CountryCode::MR, "MR"}, {CountryCode::MS, "MS"}, {CountryCode::MT, "MT"}, {CountryCode::MU, "MU"}, {CountryCode::MV, "MV"}, {CountryCode::MW, "MW"},
      {CountryCode::MX, "MX"}, {CountryCode::MY, "MY"}, {CountryCode::MZ, "MZ"}, {CountryCode::NA, "NA"}, {CountryCode::NC, "NC"}, {CountryCode::NE, "NE"},
      {CountryCode::NF, "NF"}, {CountryCode::NG, "NG"}, {CountryCode::NI, "NI"}, {CountryCode::NL, "NL"}, {CountryCode::NO, "NO"}, {CountryCode::NP, "NP"},
      {CountryCode::NR, "NR"}, {CountryCode::NU, "NU"}, {CountryCode::NZ, "NZ"}, {CountryCode::OM, "OM"}, {CountryCode::PA, "PA"}, {CountryCode::PE, "PE"},
      {CountryCode::PF, "PF"}, {CountryCode::PG, "PG"}, {CountryCode::PH, "PH"}, {CountryCode::PK, "PK"}, {CountryCode::PL, "PL"}, {CountryCode::PM, "PM"},
      {CountryCode::PN, "PN"}, {CountryCode::PR, "PR"}, {CountryCode::PS, "PS"}, {CountryCode::PT, "PT"}, {CountryCode::PW, "PW"}, {CountryCode::PY, "PY"},
      {CountryCode::QA, "QA"}, {CountryCode::RE, "RE"}, {CountryCode::RO, "RO"}, {CountryCode::RS, "RS"}, {CountryCode::RU, "RU"}, {CountryCode::RW, "RW"},
      {CountryCode::SA, "SA"}, {CountryCode::SB, "SB"}, {CountryCode::SC, "SC"}, {CountryCode::SD, "SD"}, {CountryCode::SE, "SE"}, {CountryCode::SG, "SG"},
      {CountryCode::SH, "SH"}, {CountryCode::SI, "SI"}, {CountryCode::SJ, "SJ"}, {CountryCode::SK, "SK"}, {CountryCode::SL, "SL"}, {CountryCode::SM, "SM"},
      {CountryCode::SN, "SN"}, {CountryCode::SO, "SO"}, {CountryCode::SR, "SR"}, {CountryCode::SS, "SS"}, {CountryCode::ST, "ST"}, {CountryCode::SV, "SV"},
      {CountryCode::SX, "SX"}, {CountryCode::SY, "SY"}, {CountryCode::SZ, "SZ"}, {CountryCode::TC, "TC"}, {CountryCode::TD, "TD"}, {CountryCode::TF, "TF"},
      {CountryCode::TG, "TG"}, {CountryCode::TH, "TH"}, {CountryCode::TJ, "TJ"}, {CountryCode::TK, "TK"}, {CountryCode::TL, "TL"}, {CountryCode::TM, "TM"},
      {CountryCode::TN, "TN"}, {CountryCode::TO, "TO"}, {CountryCode::TR, "TR"}, {CountryCode::TT, "TT"}, {CountryCode::TV, "TV"}, {CountryCode::TW, "TW"},
      {CountryCode::TZ, "TZ"}, {CountryCode::UA, "UA"}, {CountryCode::UG, "UG"}, {CountryCode::UM, "UM"}, {CountryCode::US, "US"}, {CountryCode::UY, "UY"},
      {CountryCode::UZ, "UZ"}, {CountryCode::VA, "VA"}, {CountryCode::VC, "VC"}, {CountryCode::VE, "VE"}, {CountryCode::VG, "VG"}, {CountryCode::VI, "VI"},
      {CountryCode::VN, "VN"}, {CountryCode::VU, "VU"}, {CountryCode::WF, "WF"}, {CountryCode::WS, "WS"}, {CountryCode::XK, "XK"}, {CountryCode::YE, "YE"},
      {CountryCode::YT, "YT"}, {CountryCode::ZA, "ZA"}, {CountryCode::ZM, "ZM"}, {CountryCode::ZW, "ZW"},
  };
};
