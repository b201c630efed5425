#pragma once

#include <string_view>

namespace watch {

// The names of the fields of the library's indicators, as docs/indicators.md lists them. A series tells the number of
// the field that has a name, but not the name of a field, so these are tried in turn. A field that has several names,
// such as an average that also answers to "Close", is shown by the first of them here.
inline constexpr std::string_view kIndicatorFieldNames[] = {
    "MA",        "EMA",       "Wlab",       "DDO",        "JOIN",         "AMA",           "MA1",
    "MA2",       "MACD",      "PPO",        "Signal",     "Diff",         "RSI",           "HAVG",
    "LAVG",      "Raw",       "StocK",      "StocD",      "SrsiK",        "SrsiD",         "Error",
    "DiffUpper", "DiffLower", "WmsR",       "Momentum",   "Basis",        "Mid",           "Upper",
    "Lower",     "Upper100",  "Mid100",     "Lower100",   "Turn100",      "Upper50",       "Mid50",
    "Lower50",   "Turn50",    "ATR",        "ADX",        "+DI",          "-DI",           "TR",
    "TrueHigh",  "TrueLow",   "Chop",       "CCI",        "SMATP",        "VOLAEVM",       "OBV",
    "ADI",       "MFLOI",     "IDayVolume", "VWAP",       "VolDailyPuts", "VolDailyCalls", "Max",
    "Min",       "PSAR",      "ACCEL",      "SOS",        "EOS",          "TOZ",           "BOZ",
    "PAE",       "PITL",      "PITS",       "PROFIT",     "BASIS",        "PTTYPE",        "Pivot",
    "Open",      "High",      "Low",        "Close",      "YestPivot",    "YestOpen",      "YestHigh",
    "YestLow",   "YestClose", "DayMarker",  "DayMarker2", "R05",          "R10",           "R15",
    "R20",       "R25",       "R30",        "R35",        "R40",          "S05",           "S10",
    "S15",       "S20",       "S25",        "S30",        "S35",          "S40",           "U1",
    "U2",        "U3",        "U4",         "U5",         "U6",           "VEL",           "DMX",
};

}  // namespace watch
