#include "labels/PaperTypes.h"

namespace qv {

namespace {

// The sizes stand as printers report them (A4 is 2101 x 2969), envelopes upright.
constexpr TPaperType Papers[] = {
    {"", 255, 0, 0},
    {"Letter 8 1/2 x 11 in", 1, 2159, 2794},
    {"A4 210 x 297 mm", 9, 2101, 2969},
    {"A5 148 x 210 mm", 11, 1481, 2101},
    {"Mini 4 1/4 x 5 in", 257, 1079, 1270},
    {"Legal 8 1/2 x 14 in", 5, 2159, 3556},
    {"Executive 7 1/4 x 10 1/2 in", 7, 1842, 2667},
    {"Envelope #9 - 3 7/8 x 8 7/8 in", 19, 986, 2255},
    {"Envelope #10 - 4 1/8 x 9 1/2 in", 20, 1049, 2413},
    {"Envelope #11 - 4 1/2 x 10 3/8 in", 21, 1143, 2635},
    {"Envelope #12 - 4 1/2 x 11 in", 22, 1143, 2794},
    {"Envelope #14 - 5 x 11 1/2 in", 23, 1270, 2921},
    {"Envelope DL - 110 x 220 mm", 27, 1100, 2200},
    {"Envelope C5 - 162 x 229 mm", 28, 1621, 2291},
    {"Envelope C3 - 324 x 458 mm", 29, 3240, 4580},
    {"Envelope C4 - 229 x 324 mm", 30, 2291, 3240},
    {"Envelope C6 - 114 x 162 mm", 31, 1140, 1621},
    {"Envelope C65 - 114 x 229 mm", 32, 1140, 2291},
    {"Envelope B4 -  250 x 353 mm", 33, 2499, 3530},
    {"Envelope B5 -  176 x 250 mm", 34, 1760, 2499},
    {"Envelope B6 -  176 x 125 mm", 35, 1250, 1760},
    {"Envelope Italy - 110 x 230 mm", 36, 1100, 2300},
    {"Envelope Monarch - 3 7/8 x 7 1/2 in", 37, 986, 1905},
    {"2.1\" roll", -534, 534, -1},
    {"3 3/8\" roll", -857, 857, -1},
    {"3 3/4\" roll", -952, 952, -1},
    {"4 1/4\" roll", -1079, 1079, -1},
    {"4 3/4\" roll", -1206, 1206, -1},
    {"4 1/4\" fanfold", -1079, 1079, 0},
    {"9 1/2\" fanfold", -2413, 2413, 0},
    {"4 1/2\" fanfold", -1143, 1143, 0},
    {"4 3/4\" fanfold", -1206, 1206, 0},
    {"6\" fanfold", -1524, 1524, 0},
    {"7\" fanfold", -1778, 1778, 0},
    {"5\" fanfold", -1270, 1270, 0},
    {"5 3/4\" fanfold", -1460, 1460, 0},
    {"8.098\" fanfold", -2057, 2057, 0},
    {"11.618\" fanfold", -2921, 2921, 0},
    {"8.898\" fanfold", -2260, 2260, 0},
    {"3.732\" fanfold", -948, 948, 0},
    {"4.984\" fanfold", -1266, 1266, 0},
    {"5.984\" fanfold", -1520, 1520, 0},
    {"9.063\" fanfold", -2302, 2302, 0},
    {"140 mm fanfold", -1400, 1400, 0},
    {"110 mm fanfold", -1100, 1100, 0},
    {"114 mm fanfold", -1140, 1140, 0},
    {"127 mm fanfold", -1270, 1270, 0},
    {"145 mm fanfold", -1450, 1450, 0},
    {"208 mm fanfold", -2080, 2080, 0},
    {"239 mm fanfold", -2390, 2390, 0},
};

}  // namespace

std::span<const TPaperType> PaperTypes()
{
    return Papers;
}

}  // namespace qv
