/*
 * Maps each screen state to a fixed text for dumps, independent of the enum's numeric values.
 */
#include "table/current_state.h"

const char* CurrentStateName(CurrentState state) {
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a new member that has no name here.
    switch (state) {
        case CurrentState::ROULETTE:
            return "ROULETTE";
        case CurrentState::TABLE:
            return "TABLE";
        case CurrentState::RESULT:
            return "RESULT";
        case CurrentState::SETTINGS:
            return "SETTINGS";
        case CurrentState::RESULT_FINAL:
            return "RESULT_FINAL";
        case CurrentState::ARE_YOU_SURE:
            return "ARE_YOU_SURE";
        case CurrentState::LUCKY_SPIN:
            return "LUCKY_SPIN";
        case CurrentState::CASINO:
            return "CASINO";
        case CurrentState::IN_APP:
            return "IN_APP";
        case CurrentState::RATE_US:
            return "RATE_US";
        case CurrentState::DAILY:
            return "DAILY";
        case CurrentState::CHIP_SELECT:
            return "CHIP_SELECT";
        case CurrentState::PURCHASE_CONFIRM:
            return "PURCHASE_CONFIRM";
        case CurrentState::BOARD:
            return "BOARD";
        case CurrentState::HELP:
            return "HELP";
        case CurrentState::AUTOPLAY:
            return "AUTOPLAY";
        case CurrentState::ADVERT:
            return "ADVERT";
    }
    // Reached when an integer cast to the enum matches no member, such as 17; the caller still
    // gets a printable text, not a null pointer.
    return "?";
}
