// Watching the whole program from outside: where it is (title and menu, an activity, the
// farewell) and what it makes heard (clips, clip programs, tones, the tune). The program and the
// kit are linked unchanged; the test executables that use this are linked with the wrap options
// of observe.cmake, so each call below passes through here on its way to the real function.
#pragma once
#include <functional>
#include <string>

namespace observe {

enum class Place { outside, menu, match, vivor, apple, farewell };
const char* place_name(Place place);

// Where the program is now.
Place place();

// Called as the program enters (true) or leaves (false) a place.
void on_place(std::function<void(Place place, bool entering)> callback);

// Called for each sound the program starts: "clip NAME", "program NAME", "tone HZ MS",
// "tune start", "tune stop", "tune on".
void on_sound(std::function<void(const std::string& what)> callback);

// Forgets the callbacks; the program is outside.
void reset();

} // namespace observe
