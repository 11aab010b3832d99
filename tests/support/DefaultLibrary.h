#pragma once
// A library folder for a test: default textures with the names given.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/TextureLibrary.h"
#include "model/Texture.h"

namespace testing_support {

inline void WriteLibrary(const std::string &directory, const std::vector<std::string> &names)
{
    std::vector<std::unique_ptr<Texture>> owned;
    std::vector<Texture *> textures;
    for (const std::string &name : names) {
        owned.push_back(std::make_unique<Texture>(name.c_str()));
        textures.push_back(owned.back().get());
    }
    std::string error;
    ASSERT_TRUE(TextureLibrary(directory).Save(textures, nullptr, &error)) << error;
}

}  // namespace testing_support
