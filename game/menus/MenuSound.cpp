/*
 * Plays a named clip once on the shared effects source, and records each request in a per-world
 * service that the two query methods read back.
 */
#include "game/menus/MenuSound.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace korveld {
namespace {

struct LastPlayed : Service {
    std::string clip;
    int count = 0;
};

// The request is recorded before the source is looked up, so clip and count advance even in a
// scene with no sound manager, where the method then returns silently.
void Play(const char* clip) {
    WorldService<LastPlayed>().clip = clip;
    ++WorldService<LastPlayed>().count;
    GameObject* effects = GameObject::Find("SoundManager/Effects");
    AudioSource* source = effects ? effects->GetComponent<AudioSource>() : nullptr;
    if (!source) return;
    if (auto loaded = AudioClip::Load(clip)) source->PlayOneShot(loaded);
}

}  // namespace

void MenuSound::Click() { Play("Sounds/ButtonClick"); }
void MenuSound::Purchase() { Play("Sounds/Purchase"); }
const std::string& MenuSound::lastPlayed() { return WorldService<LastPlayed>().clip; }
int MenuSound::playedCount() { return WorldService<LastPlayed>().count; }

}  // namespace korveld
