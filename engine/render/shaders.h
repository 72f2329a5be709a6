#pragma once
// Sources of the built-in shaders (GLES 3.0 subset; gl::versionHeader() goes in front).
namespace eng::shaders {

extern const char* const kStandardVertex;
extern const char* const kStandardFragment;
extern const char* const kSkyboxVertex;
extern const char* const kSkyboxFragment;
extern const char* const k2DVertex;
extern const char* const k2DFragment;
extern const char* const kBlobVertex;
extern const char* const kBlobFragment;

}  // namespace eng::shaders
