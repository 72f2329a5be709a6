// Names of the enums that scene and template files may use as field values ("SIZE_UP" for an
// item button), so that data names the kind instead of a bare number.
#include "core/def.h"
#include "core/game_types.h"

#include "engine/scene/types.h"

namespace bowl {

using ITEM_TYPE = Def::ITEM_TYPE;
using PAY_TYPE = Def::PAY_TYPE;
using RewardType = Def::RewardType;
using SPLIT_TYPE = Def::SPLIT_TYPE;

// The texts carry no ITEM_ prefix, unlike those of RewardType for the same five items. The numbers
// do agree: TWIN_BALL and ITEM_TWIN_BALL are both 3.
ENG_ENUM(ITEM_TYPE, {{"SIZE_UP", ITEM_TYPE::SIZE_UP},
                     {"NO_GUTTER", ITEM_TYPE::NO_GUTTER},
                     {"BONUS_PIN", ITEM_TYPE::BONUS_PIN},
                     {"TWIN_BALL", ITEM_TYPE::TWIN_BALL},
                     {"GHOST_BALL", ITEM_TYPE::GHOST_BALL}});

// Zero is DIAMOND, so a field left at zero means payment in diamonds and not "no payment". These
// numbers do not match RewardType, where RES_DIAMOND is 5, so a value cannot be cast from one enum
// to the other.
ENG_ENUM(PAY_TYPE, {{"DIAMOND", PAY_TYPE::DIAMOND}, {"GOLD", PAY_TYPE::GOLD}, {"INAPP", PAY_TYPE::INAPP}});

// The first five entries follow ITEM_TYPE in order and number; the last three have no item behind
// them. There is no entry for "no reward": zero already means ITEM_SIZE_UP.
ENG_ENUM(RewardType, {{"ITEM_SIZE_UP", RewardType::ITEM_SIZE_UP},
                      {"ITEM_NO_GUTTER", RewardType::ITEM_NO_GUTTER},
                      {"ITEM_BONUS_PIN", RewardType::ITEM_BONUS_PIN},
                      {"ITEM_TWIN_BALL", RewardType::ITEM_TWIN_BALL},
                      {"ITEM_GHOST_BALL", RewardType::ITEM_GHOST_BALL},
                      {"RES_DIAMOND", RewardType::RES_DIAMOND},
                      {"VIP_SALE", RewardType::VIP_SALE},
                      {"VIP_BONUS", RewardType::VIP_BONUS}});

// The texts repeat the enumerators letter for letter, CHARLTY and CINNCINNATI included, and
// correcting a spelling here would orphan data that uses it. From STRIKE to PERFECT_GAME the
// number is 21 plus the strikes in a row: FOUR_BAGGER is 25, and twelve strikes give 33. ERROR
// must not be a macro when this is compiled, as it is in some Windows headers.
ENG_ENUM(SPLIT_TYPE, {{"NONE", SPLIT_TYPE::NONE},
                      {"GUTTER", SPLIT_TYPE::GUTTER},
                      {"MISS", SPLIT_TYPE::MISS},
                      {"BABY_SPLIT", SPLIT_TYPE::BABY_SPLIT},
                      {"BEAD_POST", SPLIT_TYPE::BEAD_POST},
                      {"BIG_FOUR", SPLIT_TYPE::BIG_FOUR},
                      {"LILY", SPLIT_TYPE::LILY},
                      {"CHARLTY", SPLIT_TYPE::CHARLTY},
                      {"CINNCINNATI", SPLIT_TYPE::CINNCINNATI},
                      {"CLOTHES_LINE", SPLIT_TYPE::CLOTHES_LINE},
                      {"DIME_STORE", SPLIT_TYPE::DIME_STORE},
                      {"GREEK_CHURCH", SPLIT_TYPE::GREEK_CHURCH},
                      {"HEAVY_SPLIT", SPLIT_TYPE::HEAVY_SPLIT},
                      {"POISON_IVY", SPLIT_TYPE::POISON_IVY},
                      {"TOAD_EYE", SPLIT_TYPE::TOAD_EYE},
                      {"DOUBLE_WOOD", SPLIT_TYPE::DOUBLE_WOOD},
                      {"BIG_FIVE", SPLIT_TYPE::BIG_FIVE},
                      {"CHRISTMAS_TREE", SPLIT_TYPE::CHRISTMAS_TREE},
                      {"SPLIT_MADE", SPLIT_TYPE::SPLIT_MADE},
                      {"SPARE", SPLIT_TYPE::SPARE},
                      {"ALL_SPARE", SPLIT_TYPE::ALL_SPARE},
                      {"ERROR", SPLIT_TYPE::ERROR},
                      {"STRIKE", SPLIT_TYPE::STRIKE},
                      {"DOUBLE", SPLIT_TYPE::DOUBLE},
                      {"TURKEY", SPLIT_TYPE::TURKEY},
                      {"FOUR_BAGGER", SPLIT_TYPE::FOUR_BAGGER},
                      {"FIVE_BAGGER", SPLIT_TYPE::FIVE_BAGGER},
                      {"SIX_BAGGER", SPLIT_TYPE::SIX_BAGGER},
                      {"SEVEN_IN_A_ROW", SPLIT_TYPE::SEVEN_IN_A_ROW},
                      {"EIGHT_CONSECUTIVE_STRIKE", SPLIT_TYPE::EIGHT_CONSECUTIVE_STRIKE},
                      {"NINE_CONSECUTIVE_STRIKE", SPLIT_TYPE::NINE_CONSECUTIVE_STRIKE},
                      {"TEN_CONSECUTIVE_STRIKE", SPLIT_TYPE::TEN_CONSECUTIVE_STRIKE},
                      {"ELEVEN_CONSECUTIVE_STRIKE", SPLIT_TYPE::ELEVEN_CONSECUTIVE_STRIKE},
                      {"PERFECT_GAME", SPLIT_TYPE::PERFECT_GAME},
                      {"OTHER_STRIKE", SPLIT_TYPE::OTHER_STRIKE}});

// The hundred-pin mode is "PIN_100" here, while Def::SCREEN_100PIN holds "100PIN"; the two texts
// are not interchangeable.
ENG_ENUM(GameModeType, {{"STAGE", GameModeType::STAGE},
                        {"OFFLINE", GameModeType::OFFLINE},
                        {"MULTI", GameModeType::MULTI},
                        {"PIN_100", GameModeType::PIN_100}});

// Bonus1 is in mixed case while the prefix is in capitals; data has to use the text as listed. A
// new background needs an entry here before data can name it.
ENG_ENUM(BGType, {{"BG_1", BGType::BG_1},
                  {"BG_2", BGType::BG_2},
                  {"BG_3", BGType::BG_3},
                  {"BG_4", BGType::BG_4},
                  {"BG_5", BGType::BG_5},
                  {"BG_Bonus1", BGType::BG_Bonus1}});

// The suffixes are the same six as in BGType, but the prefix is "Lane_" and not "LANE_".
ENG_ENUM(LaneType, {{"Lane_1", LaneType::Lane_1},
                    {"Lane_2", LaneType::Lane_2},
                    {"Lane_3", LaneType::Lane_3},
                    {"Lane_4", LaneType::Lane_4},
                    {"Lane_5", LaneType::Lane_5},
                    {"Lane_Bonus1", LaneType::Lane_Bonus1}});

}  // namespace bowl
