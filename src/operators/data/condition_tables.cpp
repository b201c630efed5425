/*
 * Turns the numeric condition of a tick into a four-character code or a readable name. Two
 * constant tables are indexed directly by that number, and the four public look-ups go through
 * RowOf, which checks the bounds. The same number means different things in the two tables, so the
 * caller must first know whether the tick is a bid or ask: 17 is "Crossed" for a quote but
 * "Reopen" for a trade. The returned views point at string literals and stay valid while the
 * library is loaded.
 */
#include "operators/data/condition_tables.h"

#include <span>

namespace velmora {
namespace {

// One table row. Its number is not stored: it is the row's position, so inserting or removing a
// row would shift the meaning of those after it.
struct Condition {
  std::string_view code;
  std::string_view name;
};

// The server fixes the positions; " na " holds an unused one.
constexpr Condition kBidAskConditionTable[] = {
    {"nrml", "Normal"},
    {"odep", "Offer depth"},
    {"bdep", "Bid depth"},
    {"bodp", "Bid/Offer depth"},
    {"open", "Opening"},
    {"clos", "Closing"},
    {"news", "News Dissemination"},
    {"fast", "Fast Market"},
    {"infx", "Order Influx"},
    {"mmcl", "Market Maker Closed"},
    {"nfrm", "Non Firm"},
    {"npnd", "News Pending"},
    {"drel", "Due to Related"},
    {"comm", "In View of Common"},
    {"oimb", "Order Imbalance"},
    {"nres", "No open resume"},
    {"lock", "Locked"},
    {"cros", "Crossed"},
    {"synd", "Syndicate bid"},
    {"psyn", "Presyndicate bid"},
    {"pnlt", "Penalty Bid"},
    {"cabn", "Cabinet Bid"},
    {"xbas", "Cancel Bid/Ask"},
    {"xbid", "Cancel Bid"},
    {"xask", "Cancel Ask"},
    {"bonl", "Bid Only"},
    {"aonl", "Ask Only"},
    {"rotn", "Rotation"},
    {"halt", "Halted"},
    {"auto", "Auto Execute"},
    {"inac", "Inactive"},
    {" na ", " na "},
    {"imbl", "Imbalance"},
    {"noqt", "Unable to Quote"},
    {"enoq", "End unable to Quote"},
    {"rlsd", "Released"},
    {"susp", "Suspended"},
    {"oseq", "Out of Sequence"},
    {"rstr", "Restricted"},
    {"ilim", "Indc Price Limits"},
    {"kass", "Kassakurs"},
    {"issu", "Issue"},
    {"redm", "Redemption"},
    {" na ", " na "},
    {"preo", "Preopening Bid"},
    {"rnge", "Trading Range"},
    {"news", "Due to News Dissemination"},
    {"news", "Due to News Pending"},
    {"info", "Additional info"},
    {"irel", "Additional info due to related"},
    {"eqpt", "Equipment changeover"},
    {"valr", "Volume alert"},
    {"dntk", "Downtick"},
    {"uptk", "Uptick"},
    {"notk", "No tick"},
};

// Positions count from 0 here too, and the " na " rows must stay to keep later ones in place: 52
// is unused and 53 is "Average Price". Codes are not unique, as "xncl" stands at both 12 and 15,
// so a code cannot be turned back into an index.
constexpr Condition kTradeConditionTable[] = {
    {"nrml", "Normal"},
    {"acqn", "Acquisition"},
    {"dist", "Distribution"},
    {"splt", "Split"},
    {"rsrv", "Reserved Sale"},
    {"cash", "Cash Sale"},
    {"nxtd", "Next Day Sale"},
    {"selr", "Seller Sale"},
    {"r155", "Rule 155"},
    {"sold", "Sold Last Sale"},
    {"opnd", "Opened Sale"},
    {"oseq", "Out of Sequence"},
    {"xncl", "Cancel"},
    {"xlst", "Cancel Last"},
    {"xopn", "Cancel Open"},
    {"xncl", "Cancel"},
    {"xstp", "Cancel stopped"},
    {"ropn", "Reopen"},
    {"adjd", "Adjusted"},
    {"sprd", "Spread"},
    {"strd", "Straddle"},
    {"stpd", "Stopped"},
    {"bnch", "Bunched"},
    {"bsld", "Bunched sold"},
    {"volo", "Volume only"},
    {"futr", "Future Trade"},
    {"prem", "Premium"},
    {"midp", "Mid Price"},
    {"setl", "Settlement"},
    {"frmt", "Form T"},
    {"lopn", "Late Opening"},
    {"auto", "Auto Execute"},
    {"idet", "Intraday Detail"},
    {"odet", "Opening Detail"},
    {"r127", "Rule 127"},
    {"ovnt", "Overnight Trade"},
    {"dlyd", "Delayed Trade"},
    {"agcx", "Agency Cross"},
    {"agcf", "Agency Cross Forward"},
    {"fast", "Fast Market"},
    {"oint", "Open Interest"},
    {"open", "Open Price"},
    {"high", "High Price"},
    {"lowp", "Low Price"},
    {"spot", "Spot Price"},
    {"valn", "Valuation Price"},
    {"lstk", "Last Sale Telekurs"},
    {"exdv", "Ex-Dividend"},
    {"oini", "Option Init"},
    {"clos", "Close Price"},
    {"summ", "Summary Price"},
    {"yest", "Yesterday's Price"},
    {" na ", " na "},
    {"avgp", "Average Price"},
    {"brst", "Burst Basket"},
    {"bidx", "Basket Index Close"},
    {"oddl", "Odd lot"},
    {" na ", " na "},
    {" na ", " na "},
    {" na ", " na "},
    {"pbid", "Paid Bid"},
    {"pask", "Paid Ask"},
    {"draw", "Drawing Price"},
    {"halt", "Trading Halt"},
    {"drwf", "Drawing Price Forward"},
    {"dpix", "Delete Prev Index"},
    {"frcd", "Forced Price"},
    {"brgn", "Bargain condition"},
    {"ovsx", "Overseas Cross"},
    {"cros", "Crossed"},
    {"frcr", "French Comm Reference"},
    {"blkd", "Blocked"},
    {"jakx", "Jakarta Crossed"},
};

// An index past the end gives a row of two empty views. This differs from an unused position: in
// the trade table, with its 73 rows, 52 gives " na " while 73 gives empty text.
Condition RowOf(std::span<const Condition> table, uint32_t index) {
  return index < table.size() ? table[index] : Condition{};
}

}  // namespace

// The name tells apart rows that share a code: 6, 46 and 47 all have the code "news" but three
// different names.
std::string_view BidAskConditionName(uint32_t index) { return RowOf(kBidAskConditionTable, index).name; }

std::string_view BidAskConditionCode(uint32_t index) { return RowOf(kBidAskConditionTable, index).code; }

std::string_view TradeConditionName(uint32_t index) { return RowOf(kTradeConditionTable, index).name; }

std::string_view TradeConditionCode(uint32_t index) { return RowOf(kTradeConditionTable, index).code; }

}  // namespace velmora
