// The recipes of the game's sounds. Each fills `out` (already sized to the clip's length) with
// mono samples at `rate`, normalised below full scale; the same call always gives the same samples.
#pragma once
#include <vector>

namespace tl::synth {

void Gunshot(std::vector<float>& out, int rate);     // the main gun: a crack, a blast of noise, a low thump
void Explosion(std::vector<float>& out, int rate);   // a sharp onset into a long low rumble
void Engine(std::vector<float>& out, int rate);      // a loop of the tank's diesel hum; pitch follows speed
void MachineGun(std::vector<float>& out, int rate);  // one crack; looped it is sustained fire
void Flame(std::vector<float>& out, int rate);       // a loop of roaring, crackling noise
void Helicopter(std::vector<float>& out, int rate);  // a loop of rotor chop over a turbine whine
void Impact(std::vector<float>& out, int rate);      // a shell or bullet striking: a dull knock with a ring
void Click(std::vector<float>& out, int rate);       // a soft UI tick
void Rocket(std::vector<float>& out, int rate);      // a rising and falling whoosh
void Rifle(std::vector<float>& out, int rate);       // a rifle shot: a sharp crack and a short dry echo

}  // namespace tl::synth
