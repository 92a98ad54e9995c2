// The library's precompiled headers plus the test frameworks (see precompiled.h).
#pragma once

#include "cmake/precompiled.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <QTest>
#include <gtest/gtest.h>
