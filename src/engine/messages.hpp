#pragma once
// Every text the code writes on a label, by message id: its English, each
// argument a `{N}` placeholder. The catalogue test reads this list, so a text
// the code writes without a translation in every language fails a test, as a
// scene text does. A label is given one with TextLabel::setMessage.
//
// The key and button names the settings screen writes come from
// platform::keyText and platform::padButtonText, which the test walks whole.

#include <string_view>

// name, id, whether a translation must differ from the English (false for
// units and signs that read the same in every language the game has).
#define CONVOY_MESSAGES(X)                                             \
    X(kCash, "CASH {0}", true)                                         \
    X(kEarned, "EARNED {0}", true)                                     \
    X(kCashNeeded, "{0} MORE CASH NEEDED", true)                       \
    X(kCanAfford, "YOU CAN AFFORD IT", true)                           \
    X(kBuyShortBy, "NOT ENOUGH CASH: {0} MORE NEEDED", true)           \
    X(kLevelTime, "TIME {0}", true)                                    \
    X(kCheckpointsTaken, "CHECKPOINTS {0} OF {1}", true)               \
    X(kBestTime, "BEST {0}", true)                                     \
    X(kBestResult, "BEST {0} {1}", true)                               \
    X(kNewBest, "NEW BEST {0} {1}", true)                              \
    X(kNotPlayed, "NOT PLAYED YET", true)                              \
    X(kLevelLocked, "LOCKED", true)                                    \
    X(kLoadingPercent, "LOADING {0}%", true)                           \
    X(kPedals, "PEDALS", true)                                         \
    X(kSteeringWheel, "STEERING WHEEL", true)                          \
    X(kTilt, "TILT", true)                                             \
    X(kTiltRefused, "TILT: NOT ALLOWED", true)                         \
    X(kTiltNoSensor, "TILT: NO SENSOR", true)                          \
    X(kOn, "ON", true)                                                 \
    X(kOff, "OFF", true)                                               \
    X(kMapTurns, "TURNS", true)                                        \
    X(kMapNorthUp, "NORTH UP", true)                                   \
    X(kQualityAuto, "AUTO", true)                                      \
    X(kQualityLow, "LOW", true)                                        \
    X(kQualityHigh, "HIGH", true)                                      \
    X(kPressKey, "PRESS...", true)                                     \
    X(kEscCancels, "ESC CANCELS", true)                                \
    X(kBoundTwice, "! {0}", false)                                     \
    X(kBindingConflict, "! {0} IS BOTH {1} AND {2}", true)             \
    X(kWrongWay, "WRONG WAY", true)                                    \
    X(kPickUpTroops, "Pick up the troops", true)                       \
    X(kWaitTroops, "Wait while the troops board", true)                \
    X(kPickUpSquad, "Pick up the squad", true)                         \
    X(kWaitSquad, "Wait while the squad boards", true)                 \
    X(kPickUpPrisoner, "Pick up the prisoner", true)                   \
    X(kWaitPrisoner, "Wait while the prisoner boards", true)           \
    X(kDriveToBarrier, "Drive to the barrier", true)                   \
    X(kWaitAtBarrier, "Wait at the barrier", true)                     \
    X(kReachFinish, "Reach the finish", true)                          \
    X(kSavesInFolder, "KEPT IN THE GAME'S FOLDER", true)               \
    X(kSavesAsking, "ASKING THE BROWSER TO KEEP IT", true)             \
    X(kSavesKept, "KEPT: ONLY YOU CAN CLEAR IT", true)                 \
    X(kSavesNotGranted, "NOT GRANTED: THE BROWSER MAY CLEAR IT", true) \
    X(kSavesNoPromise, "THIS BROWSER CANNOT PROMISE TO KEEP IT", true) \
    X(kCannotExport, "THIS DEVICE CANNOT EXPORT A SAVE", true)         \
    X(kCannotImport, "THIS DEVICE CANNOT IMPORT A SAVE", true)         \
    X(kNotSaving, "YOUR PROGRESS CANNOT BE SAVED", true)               \
    X(kPercent, "{0}%", false)

namespace convoy::engine::messages {

#define CONVOY_MESSAGE_ID(name, id, translated) inline constexpr std::string_view name = id;
CONVOY_MESSAGES(CONVOY_MESSAGE_ID)
#undef CONVOY_MESSAGE_ID

struct Listed {
    std::string_view id;
    bool translated;  ///< a language's text must differ from the English
};

inline constexpr Listed kAll[] = {
#define CONVOY_MESSAGE_ROW(name, id, translated) {id, translated},
    CONVOY_MESSAGES(CONVOY_MESSAGE_ROW)
#undef CONVOY_MESSAGE_ROW
};

}  // namespace convoy::engine::messages
