// A fresh emulated PC with a memory device attached, for one test: the
// test kit's TestMachine.
#pragma once
#include "screen/pc.h"
#include "screen/video.h"
#include "testkit/testkit.h"
#include "ui/window.h"

using namespace velm;
