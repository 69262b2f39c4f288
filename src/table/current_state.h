#pragma once
// CurrentState: which screen is in front. Kept in GameController::currentState and written by
// both controllers; the table's input step decides by it what a touch and the back key do.

#include <cstdint>

enum class CurrentState : int32_t {
    ROULETTE = 0,
    TABLE = 1,
    RESULT = 2,
    SETTINGS = 3,
    RESULT_FINAL = 4,
    ARE_YOU_SURE = 5,
    LUCKY_SPIN = 6,
    CASINO = 7,
    IN_APP = 8,
    RATE_US = 9,
    DAILY = 10,  // no operation enters it
    CHIP_SELECT = 11,
    // The store's purchase confirmation and a rewarded advert, over whatever screen asked for
    // them: the back key must not reach the screen underneath.
    PURCHASE_CONFIRM = 12,
    ADVERT = 13,
    // The statistics board, the help page and autoplay's settings, over the table (the help
    // also over the settings).
    BOARD = 14,
    HELP = 15,
    AUTOPLAY = 16,
};

// The member's name, e.g. "RESULT_FINAL" (automation dumps print it); "?" for other values.
const char* CurrentStateName(CurrentState state);
