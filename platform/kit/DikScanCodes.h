// DirectInput scan codes as the screens test them, mapped to SDL's positional scancodes.
#pragma once

namespace kit {

// The SDL scancode of a DirectInput scan code; 0 (SDL_SCANCODE_UNKNOWN) for codes without one.
int sdlScancodeForDik(int dik);

}  // namespace kit
