// The PC speaker (timer channel 2).
#pragma once

namespace pc::speaker {

// Starts a tone of hz (sound), or stops it (noSound).
void sound(unsigned hz);
void noSound();
// A tone of hz for ms, then silence; pumps the machine while it sounds.
void beep(unsigned hz, unsigned ms);

}  // namespace pc::speaker
