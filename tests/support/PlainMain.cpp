// Test main for the groups without Qt: the run gets user folders of its own.
#include <gtest/gtest.h>

#include "support/Sandbox.h"

int main(int argc, char **argv)
{
    testing_support::Sandbox sandbox;
    ::testing::InitGoogleTest(&argc, argv);
    return sandbox.Check(RUN_ALL_TESTS());
}
