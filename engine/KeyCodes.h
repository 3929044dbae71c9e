#pragma once
// Key codes: every calculator key reaches the engine as one of these ints.

enum TKeyCode : int {
    kcZero = 1000, // 1000 to 1009: digits 0 to 9
    kcNine = 1009,
    kcDigitA = 1010, // 1010 to 1015: digits A to F (base 16)
    kcDigitF = 1015,
    kcDecimal = 1016,
    kcLog = 1017,
    kcTenToX = 1018,
    kcInverse = 1019,
    kcYToX = 1020,
    kcRoot = 1021,
    kcSquare = 1022,
    kcSin = 1023,
    kcArcSin = 1024,
    kcCos = 1025,
    kcArcCos = 1026,
    kcTan = 1027,
    kcArcTan = 1028,
    kcLn = 1029,
    kcEToX = 1030,
    kcNeg = 1031,
    kcPi = 1032,
    kcExp = 1033,
    kcFactorial = 1034,
    kcExchange = 1035,
    kcLastX = 1036,
    kcPopOff = 1037,
    kcAdd = 1038,
    kcSubtract = 1039,
    kcMultiply = 1040,
    kcDivide = 1041,
    kcEnter = 1042,
    kcBackspace = 1043,
};

constexpr int kcFirst = kcZero;
constexpr int kcLast = kcBackspace;
