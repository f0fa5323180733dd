/*
 * Fills a type registry with the progression types, pairing each C++ type with a text name. It
 * keeps no state of its own: everything goes into the registry the caller passes in. The call used
 * states the kind of type: Asset, Component, Enum, or Record for plain data and quest classes.
 * Unlock data goes in from the innermost struct outward, and the quest bases go in ahead of the
 * quests built on them.
 */
#include "progression/register_types.h"

#include "platform/reflect/reflector.h"
#include "progression/attention_target_data.h"
#include "progression/collector_unlockers.h"
#include "progression/door_controller.h"
#include "progression/environment_upgrade.h"
#include "progression/quest_base.h"
#include "progression/quest_system.h"
#include "progression/quests.h"
#include "progression/stat_upgrade.h"
#include "progression/stat_upgrade_events_channel.h"
#include "progression/stat_upgrade_group.h"
#include "progression/unlockable_database.h"
#include "progression/unlockable_manager.h"
#include "progression/unlockable_object.h"
#include "progression/upgradable_object.h"
#include "progression/xp_level_data.h"
#include "progression/xp_manager.h"

namespace game {

// The names are literals, so renaming a C++ class leaves its registered name unchanged until the
// string is edited too.
void RegisterProgressionTypes(engine::TypeRegistry& registry) {
    registry.Record<UnlockableDatabase::UnlockableDataObjectIdsArray>(
        "UnlockableDatabase.UnlockableDataObjectIdsArray");
    registry.Record<UnlockableDatabase::UnlockableDataObject>("UnlockableDatabase.UnlockableDataObject");
    registry.Asset<UnlockableDatabase>("UnlockableDatabase");
    registry.Component<UnlockableManager>("UnlockableManager");
    registry.Component<ResourceCollectorObjectUnlocker>("ResourceCollectorObjectUnlocker");

    registry.Record<XPLevelData::LevelData>("XPLevelData.LevelData");
    registry.Asset<XPLevelData>("XPLevelData");
    registry.Record<XPManager::LevelUpEventData>("XPManager.LevelUpEventData");
    registry.Component<XPManager>("XPManager");

    // The template instance has its own entry because FloatStatUpgrade::Reflect only names this
    // base; the name, value and price fields are described on the base.
    registry.Record<StatSystem::StatUpgrade<float, FloatStatAsset>>("StatUpgrade<float,FloatStatAsset>");
    registry.Record<FloatStatUpgrade>("FloatStatUpgrade");
    // Nested in the group template but reached through the derived class, whose name the string
    // carries. Its UpgradeAgent gets no entry: GetUpgradeAgent builds it on demand, and it is not
    // a reflected field.
    registry.Record<FloatStatUpgradeSystem::StatUpgradeData>("FloatStatUpgradeSystem.StatUpgradeData");
    // Base is the alias for the template instance; the string gives its arguments in the same
    // order: stat asset, step, value.
    registry.Asset<FloatStatUpgradeSystem::Base>("StatUpgradeGroup<FloatStatAsset,FloatStatUpgrade,float>");
    registry.Asset<FloatStatUpgradeSystem>("FloatStatUpgradeSystem");
    registry.Component<StatUpgradeEventsChannel>("StatUpgradeEventsChannel");

    registry.Component<UnlockableObject>("UnlockableObject");
    registry.Component<UnlockableLockObject>("UnlockableLockObject");
    registry.Component<BuildingContainerConfigHelper>("BuildingContainerConfigHelper");
    registry.Component<EnvironmentUpgradeListener>("EnvironmentUpgradeListener");
    registry.Component<EnvironmentBlocker>("EnvironmentBlocker");
    registry.Component<DoorController>("DoorController");

    registry.Record<UpgradableObjectIndexData>("UpgradableObjectIndexData");
    registry.Component<UpgradableObject<UpgradableObjectIndexData>>("UpgradableObject<UpgradableObjectIndexData>");
    registry.Component<BasicUpgradableObject>("BasicUpgradableObject");
    registry.Component<StatUpgradePointer>("StatUpgradePointer");

    registry.Record<AttentionCameraSettings>("AttentionCameraSettings");
    registry.Enum<AttentionPointerSettings::PointerFlags>("AttentionPointerSettings.PointerFlags",
                                                          {{"Arrow", AttentionPointerSettings::PointerFlags::Arrow},
                                                           {"Path", AttentionPointerSettings::PointerFlags::Path},
                                                           {"Both", AttentionPointerSettings::PointerFlags::Both}});
    registry.Record<AttentionPointerSettings>("AttentionPointerSettings");
    registry.Record<AttentionTargetData>("AttentionTargetData");

    registry.Record<IQuestClaimHandler>("IQuestClaimHandler");
    registry.Record<QuestClaimResourceHandler>("QuestClaimResourceHandler");
    registry.Record<QuestBase>("QuestBase");
    // The string qualifies CounterSaveData with SavedCounterQuestBase although the C++ argument is
    // written without it, so the text cannot be derived from the C++ spelling.
    registry.Record<SavedQuestBase<CounterSaveData>>("SavedQuestBase<SavedCounterQuestBase.CounterSaveData>");
    registry.Record<SavedCounterQuestBase>("SavedCounterQuestBase");
    // Each enumerator is paired with its name by hand, so a value added to ResourceQuestType has
    // no name here until a pair is added.
    registry.Enum<Quest_CollectOrConsumeResource::ResourceQuestType>(
        "Quest_CollectOrConsumeResource.ResourceQuestType",
        {{"Collect", Quest_CollectOrConsumeResource::ResourceQuestType::Collect},
         {"Consume", Quest_CollectOrConsumeResource::ResourceQuestType::Consume}});
    registry.Record<Quest_CollectOrConsumeResource>("Quest_CollectOrConsumeResource");
    registry.Record<Quest_TypeCollectListener>("Quest_TypeCollectListener");
    registry.Record<QuestClickButton>("QuestClickButton");
    registry.Record<Quest_BuyStatUpgrade>("Quest_BuyStatUpgrade");
    // This quest and the next extend QuestBase directly: they work out completion from the
    // registry or the stat, so they need no saved counter.
    registry.Record<Quest_UnlockObject>("Quest_UnlockObject");
    registry.Record<Quest_ReachStatValue>("Quest_ReachStatValue");
    registry.Component<QuestSystem>("QuestSystem");
}

}  // namespace game
