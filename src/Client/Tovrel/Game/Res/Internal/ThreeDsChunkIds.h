#pragma once

#include <cstdint>

// Chunk IDs of the 3DS format that the model loader tells apart.
namespace Tovrel::Game::Res::ThreeDs {

inline constexpr std::uint16_t kPrimary = 0x4D4D;
inline constexpr std::uint16_t kFileVersion = 0x0002;
inline constexpr std::uint16_t kEditor = 0x3D3D;
inline constexpr std::uint16_t kMeshVersion = 0x3D3E;
inline constexpr std::uint16_t kNamedObject = 0x4000;
inline constexpr std::uint16_t kTriangleMesh = 0x4100;
inline constexpr std::uint16_t kVertexList = 0x4110;
inline constexpr std::uint16_t kFaceList = 0x4120;
inline constexpr std::uint16_t kFaceMaterial = 0x4130;
inline constexpr std::uint16_t kTexCoords = 0x4140;
inline constexpr std::uint16_t kMaterial = 0xAFFF;
inline constexpr std::uint16_t kAmbientColour = 0xA010;
inline constexpr std::uint16_t kDiffuseColour = 0xA020;
inline constexpr std::uint16_t kSpecularColour = 0xA030;
inline constexpr std::uint16_t kShininess = 0xA040;
inline constexpr std::uint16_t kTextureMap = 0xA200;
inline constexpr std::uint16_t kKeyFrame = 0xB000;
inline constexpr std::uint16_t kObjectNode = 0xB002;
inline constexpr std::uint16_t kNodeHeader = 0xB010;
inline constexpr std::uint16_t kNodeId = 0xB030;

// Highest file and mesh version the loader understands.
inline constexpr std::uint16_t kMaxVersion = 3;

// Real files nest a handful of levels; the bound keeps a hostile file from
// exhausting the stack through the recursive walks.
inline constexpr int kMaxNesting = 64;

inline constexpr std::uint64_t kHeaderSize = 6;

}  // namespace Tovrel::Game::Res::ThreeDs
