// The sound kit: a Sound Blaster-like card on the host audio output. Voice clips (.voc), the FM
// tune (.cmf) and a millisecond count-down, all mixed into one output.
#pragma once
#include "kit/worx/card.h"
#include "kit/worx/fm.h"
#include "kit/worx/voice.h"
