// The player's country as the server sends it: a two-letter code whose value indexes the
// flag table. The 250 members are the 249 officially assigned ISO 3166-1 alpha-2 codes
// plus XK (Kosovo, user-assigned but in common use), numbered 0 to 249 in the order of
// the countries' English short names (accents and case ignored), the usual order of
// flag tables: AF (Afghanistan) = 0, AX (Aland Islands) = 1, AL (Albania) = 2, ...,
// ZW (Zimbabwe) = 249. The flag table (MenuController.flagData) lists its flags in this
// order, which its reader checks; never reorder them.
#pragma once

#include <string_view>
#include <utility>

#include "core/types/enum_text.h"

// Scoped, so short codes such as IN, IS or DO stay behind CountryCode::, and using one as an index
// needs an explicit cast. Codes are sorted by country name, which is why neighbours look
// unordered: DZ (Algeria) = 3 stands before AD (Andorra) = 5. There is no member for an unknown
// country; a zero-initialised value reads as AF.
enum class CountryCode : int {
  // With the accent ignored, AX (Aland Islands) comes ahead of AL (Albania), since "Ala" sorts
  // before "Alb".
  AF = 0, AX = 1, AL = 2, DZ = 3, AS = 4, AD = 5, AO = 6, AI = 7, AQ = 8, AG = 9,
  AR = 10, AM = 11, AW = 12, AU = 13, AT = 14, AZ = 15, BS = 16, BH = 17, BD = 18, BB = 19,
  BY = 20, BE = 21, BZ = 22, BJ = 23, BM = 24, BT = 25, BO = 26, BQ = 27, BA = 28, BW = 29,
  // CV goes by Cabo Verde, ahead of KH (Cambodia); as Cape Verde it would come after CA (Canada).
  BV = 30, BR = 31, IO = 32, BN = 33, BG = 34, BF = 35, BI = 36, CV = 37, KH = 38, CM = 39,
  CA = 40, KY = 41, CF = 42, TD = 43, CL = 44, CN = 45, CX = 46, CC = 47, CO = 48, KM = 49,
  // CG (Congo) and CD (Democratic Republic of the Congo) are both filed under Congo; CI goes by
  // Cote d'Ivoire, hence after CR (Costa Rica).
  CG = 50, CD = 51, CK = 52, CR = 53, CI = 54, HR = 55, CU = 56, CW = 57, CY = 58, CZ = 59,
  DK = 60, DJ = 61, DM = 62, DO = 63, EC = 64, EG = 65, SV = 66, GQ = 67, ER = 68, EE = 69,
  // SZ goes by Eswatini, between EE (Estonia) and ET (Ethiopia), not by Swaziland.
  SZ = 70, ET = 71, FK = 72, FO = 73, FJ = 74, FI = 75, FR = 76, GF = 77, PF = 78, TF = 79,
  GA = 80, GM = 81, GE = 82, DE = 83, GH = 84, GI = 85, GR = 86, GL = 87, GD = 88, GP = 89,
  // VA goes by Holy See, so it stands before HN (Honduras) and not among the V names.
  GU = 90, GT = 91, GG = 92, GN = 93, GW = 94, GY = 95, HT = 96, HM = 97, VA = 98, HN = 99,
  HK = 100, HU = 101, IS = 102, IN = 103, ID = 104, IR = 105, IQ = 106, IE = 107, IM = 108, IL = 109,
  // KP and KR are both filed under Korea, the Democratic People's Republic first.
  IT = 110, JM = 111, JP = 112, JE = 113, JO = 114, KZ = 115, KE = 116, KI = 117, KP = 118, KR = 119,
  // XK goes by Kosovo, straight after the two Koreas. It sits inside the order instead of at the
  // end, so each later code is one higher than in a table of the 249 official codes alone: KW is
  // 121 here, 120 there.
  XK = 120, KW = 121, KG = 122, LA = 123, LV = 124, LB = 125, LS = 126, LR = 127, LY = 128, LI = 129,
  LT = 130, LU = 131, MO = 132, MG = 133, MW = 134, MY = 135, MV = 136, ML = 137, MT = 138, MH = 139,
  MQ = 140, MR = 141, MU = 142, YT = 143, MX = 144, FM = 145, MD = 146, MC = 147, MN = 148, ME = 149,
  MS = 150, MA = 151, MZ = 152, MM = 153, NA = 154, NR = 155, NP = 156, NL = 157, NC = 158, NZ = 159,
  // MK goes by North Macedonia, between NF (Norfolk Island) and MP (Northern Mariana Islands).
  NI = 160, NE = 161, NG = 162, NU = 163, NF = 164, MK = 165, MP = 166, NO = 167, OM = 168, PK = 169,
  PW = 170, PS = 171, PA = 172, PG = 173, PY = 174, PE = 175, PH = 176, PN = 177, PL = 178, PT = 179,
  // The names spelled with Saint start at BL (Saint Barthelemy) = 186 and run on to VC = 192 in
  // the next row.
  PR = 180, QA = 181, RE = 182, RO = 183, RU = 184, RW = 185, BL = 186, SH = 187, KN = 188, LC = 189,
  MF = 190, PM = 191, VC = 192, WS = 193, SM = 194, ST = 195, SA = 196, SN = 197, RS = 198, SC = 199,
  SL = 200, SG = 201, SX = 202, SK = 203, SI = 204, SB = 205, SO = 206, ZA = 207, GS = 208, SS = 209,
  ES = 210, LK = 211, SD = 212, SR = 213, SJ = 214, SE = 215, CH = 216, SY = 217, TW = 218, TJ = 219,
  TZ = 220, TH = 221, TL = 222, TG = 223, TK = 224, TO = 225, TT = 226, TN = 227, TR = 228, TM = 229,
  // US goes by plain United States and so precedes UM (United States Minor Outlying Islands); the
  // longer form with "of America" would swap the two.
  TC = 230, TV = 231, UG = 232, UA = 233, AE = 234, GB = 235, US = 236, UM = 237, UY = 238, UZ = 239,
  // VG and VI are both filed under Virgin Islands, the British before the U.S. ones.
  VU = 240, VE = 241, VN = 242, VG = 243, VI = 244, WF = 245, EH = 246, YE = 247, ZM = 248, ZW = 249,
};

// One past the last index, ZW = 249, so a number n names a country when 0 <= n < 250. It is
// written by hand, not derived from the enum or the entries below: a new member means changing all
// three. Standing outside the enum, it cannot be taken for a country, as a Count member could.
inline constexpr int kCountryCodeCount = 250;

// Lets EnumName, EnumFromName and EnumNameList work on country codes. EnumFromName needs the exact
// two capitals: "GB" gives CountryCode::GB, while "gb" or "UK" returns false and leaves the output
// unchanged. EnumName of a value outside the table, such as 250, gives an empty text.
template <>
struct EnumText<CountryCode> {
  // One pair for each member, in enum order: 41 rows of six and a last one of four make 250. The
  // lookups compare pairs from the front, so "AF" matches at the first and "ZW" at the last, and a
  // text that is no code costs the whole scan. A member left out here would still compile, but its
  // name would come back empty and its text would not be recognised.
  static constexpr std::pair<CountryCode, std::string_view> entries[] = {
      {CountryCode::AF, "AF"}, {CountryCode::AX, "AX"}, {CountryCode::AL, "AL"}, {CountryCode::DZ, "DZ"}, {CountryCode::AS, "AS"}, {CountryCode::AD, "AD"},
      {CountryCode::AO, "AO"}, {CountryCode::AI, "AI"}, {CountryCode::AQ, "AQ"}, {CountryCode::AG, "AG"}, {CountryCode::AR, "AR"}, {CountryCode::AM, "AM"},
      {CountryCode::AW, "AW"}, {CountryCode::AU, "AU"}, {CountryCode::AT, "AT"}, {CountryCode::AZ, "AZ"}, {CountryCode::BS, "BS"}, {CountryCode::BH, "BH"},
      {CountryCode::BD, "BD"}, {CountryCode::BB, "BB"}, {CountryCode::BY, "BY"}, {CountryCode::BE, "BE"}, {CountryCode::BZ, "BZ"}, {CountryCode::BJ, "BJ"},
      {CountryCode::BM, "BM"}, {CountryCode::BT, "BT"}, {CountryCode::BO, "BO"}, {CountryCode::BQ, "BQ"}, {CountryCode::BA, "BA"}, {CountryCode::BW, "BW"},
      {CountryCode::BV, "BV"}, {CountryCode::BR, "BR"}, {CountryCode::IO, "IO"}, {CountryCode::BN, "BN"}, {CountryCode::BG, "BG"}, {CountryCode::BF, "BF"},
      {CountryCode::BI, "BI"}, {CountryCode::CV, "CV"}, {CountryCode::KH, "KH"}, {CountryCode::CM, "CM"}, {CountryCode::CA, "CA"}, {CountryCode::KY, "KY"},
      {CountryCode::CF, "CF"}, {CountryCode::TD, "TD"}, {CountryCode::CL, "CL"}, {CountryCode::CN, "CN"}, {CountryCode::CX, "CX"}, {CountryCode::CC, "CC"},
      {CountryCode::CO, "CO"}, {CountryCode::KM, "KM"}, {CountryCode::CG, "CG"}, {CountryCode::CD, "CD"}, {CountryCode::CK, "CK"}, {CountryCode::CR, "CR"},
      {CountryCode::CI, "CI"}, {CountryCode::HR, "HR"}, {CountryCode::CU, "CU"}, {CountryCode::CW, "CW"}, {CountryCode::CY, "CY"}, {CountryCode::CZ, "CZ"},
      {CountryCode::DK, "DK"}, {CountryCode::DJ, "DJ"}, {CountryCode::DM, "DM"}, {CountryCode::DO, "DO"}, {CountryCode::EC, "EC"}, {CountryCode::EG, "EG"},
      {CountryCode::SV, "SV"}, {CountryCode::GQ, "GQ"}, {CountryCode::ER, "ER"}, {CountryCode::EE, "EE"}, {CountryCode::SZ, "SZ"}, {CountryCode::ET, "ET"},
      {CountryCode::FK, "FK"}, {CountryCode::FO, "FO"}, {CountryCode::FJ, "FJ"}, {CountryCode::FI, "FI"}, {CountryCode::FR, "FR"}, {CountryCode::GF, "GF"},
      {CountryCode::PF, "PF"}, {CountryCode::TF, "TF"}, {CountryCode::GA, "GA"}, {CountryCode::GM, "GM"}, {CountryCode::GE, "GE"}, {CountryCode::DE, "DE"},
      {CountryCode::GH, "GH"}, {CountryCode::GI, "GI"}, {CountryCode::GR, "GR"}, {CountryCode::GL, "GL"}, {CountryCode::GD, "GD"}, {CountryCode::GP, "GP"},
      {CountryCode::GU, "GU"}, {CountryCode::GT, "GT"}, {CountryCode::GG, "GG"}, {CountryCode::GN, "GN"}, {CountryCode::GW, "GW"}, {CountryCode::GY, "GY"},
      {CountryCode::HT, "HT"}, {CountryCode::HM, "HM"}, {CountryCode::VA, "VA"}, {CountryCode::HN, "HN"}, {CountryCode::HK, "HK"}, {CountryCode::HU, "HU"},
      {CountryCode::IS, "IS"}, {CountryCode::IN, "IN"}, {CountryCode::ID, "ID"}, {CountryCode::IR, "IR"}, {CountryCode::IQ, "IQ"}, {CountryCode::IE, "IE"},
      {CountryCode::IM, "IM"}, {CountryCode::IL, "IL"}, {CountryCode::IT, "IT"}, {CountryCode::JM, "JM"}, {CountryCode::JP, "JP"}, {CountryCode::JE, "JE"},
      {CountryCode::JO, "JO"}, {CountryCode::KZ, "KZ"}, {CountryCode::KE, "KE"}, {CountryCode::KI, "KI"}, {CountryCode::KP, "KP"}, {CountryCode::KR, "KR"},
      {CountryCode::XK, "XK"}, {CountryCode::KW, "KW"}, {CountryCode::KG, "KG"}, {CountryCode::LA, "LA"}, {CountryCode::LV, "LV"}, {CountryCode::LB, "LB"},
      {CountryCode::LS, "LS"}, {CountryCode::LR, "LR"}, {CountryCode::LY, "LY"}, {CountryCode::LI, "LI"}, {CountryCode::LT, "LT"}, {CountryCode::LU, "LU"},
      {CountryCode::MO, "MO"}, {CountryCode::MG, "MG"}, {CountryCode::MW, "MW"}, {CountryCode::MY, "MY"}, {CountryCode::MV, "MV"}, {CountryCode::ML, "ML"},
      {CountryCode::MT, "MT"}, {CountryCode::MH, "MH"}, {CountryCode::MQ, "MQ"}, {CountryCode::MR, "MR"}, {CountryCode::MU, "MU"}, {CountryCode::YT, "YT"},
      {CountryCode::MX, "MX"}, {CountryCode::FM, "FM"}, {CountryCode::MD, "MD"}, {CountryCode::MC, "MC"}, {CountryCode::MN, "MN"}, {CountryCode::ME, "ME"},
      {CountryCode::MS, "MS"}, {CountryCode::MA, "MA"}, {CountryCode::MZ, "MZ"}, {CountryCode::MM, "MM"}, {CountryCode::NA, "NA"}, {CountryCode::NR, "NR"},
      {CountryCode::NP, "NP"}, {CountryCode::NL, "NL"}, {CountryCode::NC, "NC"}, {CountryCode::NZ, "NZ"}, {CountryCode::NI, "NI"}, {CountryCode::NE, "NE"},
      {CountryCode::NG, "NG"}, {CountryCode::NU, "NU"}, {CountryCode::NF, "NF"}, {CountryCode::MK, "MK"}, {CountryCode::MP, "MP"}, {CountryCode::NO, "NO"},
      {CountryCode::OM, "OM"}, {CountryCode::PK, "PK"}, {CountryCode::PW, "PW"}, {CountryCode::PS, "PS"}, {CountryCode::PA, "PA"}, {CountryCode::PG, "PG"},
      {CountryCode::PY, "PY"}, {CountryCode::PE, "PE"}, {CountryCode::PH, "PH"}, {CountryCode::PN, "PN"}, {CountryCode::PL, "PL"}, {CountryCode::PT, "PT"},
      {CountryCode::PR, "PR"}, {CountryCode::QA, "QA"}, {CountryCode::RE, "RE"}, {CountryCode::RO, "RO"}, {CountryCode::RU, "RU"}, {CountryCode::RW, "RW"},
      {CountryCode::BL, "BL"}, {CountryCode::SH, "SH"}, {CountryCode::KN, "KN"}, {CountryCode::LC, "LC"}, {CountryCode::MF, "MF"}, {CountryCode::PM, "PM"},
      {CountryCode::VC, "VC"}, {CountryCode::WS, "WS"}, {CountryCode::SM, "SM"}, {CountryCode::ST, "ST"}, {CountryCode::SA, "SA"}, {CountryCode::SN, "SN"},
      {CountryCode::RS, "RS"}, {CountryCode::SC, "SC"}, {CountryCode::SL, "SL"}, {CountryCode::SG, "SG"}, {CountryCode::SX, "SX"}, {CountryCode::SK, "SK"},
      {CountryCode::SI, "SI"}, {CountryCode::SB, "SB"}, {CountryCode::SO, "SO"}, {CountryCode::ZA, "ZA"}, {CountryCode::GS, "GS"}, {CountryCode::SS, "SS"},
      {CountryCode::ES, "ES"}, {CountryCode::LK, "LK"}, {CountryCode::SD, "SD"}, {CountryCode::SR, "SR"}, {CountryCode::SJ, "SJ"}, {CountryCode::SE, "SE"},
      {CountryCode::CH, "CH"}, {CountryCode::SY, "SY"}, {CountryCode::TW, "TW"}, {CountryCode::TJ, "TJ"}, {CountryCode::TZ, "TZ"}, {CountryCode::TH, "TH"},
      {CountryCode::TL, "TL"}, {CountryCode::TG, "TG"}, {CountryCode::TK, "TK"}, {CountryCode::TO, "TO"}, {CountryCode::TT, "TT"}, {CountryCode::TN, "TN"},
      {CountryCode::TR, "TR"}, {CountryCode::TM, "TM"}, {CountryCode::TC, "TC"}, {CountryCode::TV, "TV"}, {CountryCode::UG, "UG"}, {CountryCode::UA, "UA"},
      {CountryCode::AE, "AE"}, {CountryCode::GB, "GB"}, {CountryCode::US, "US"}, {CountryCode::UM, "UM"}, {CountryCode::UY, "UY"}, {CountryCode::UZ, "UZ"},
      {CountryCode::VU, "VU"}, {CountryCode::VE, "VE"}, {CountryCode::VN, "VN"}, {CountryCode::VG, "VG"}, {CountryCode::VI, "VI"}, {CountryCode::WF, "WF"},
      {CountryCode::EH, "EH"}, {CountryCode::YE, "YE"}, {CountryCode::ZM, "ZM"}, {CountryCode::ZW, "ZW"},
  };
};
