#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "hop/ModelData.h"
#include "platform/nrbf/Graph.h"

/// The model save file: the catalogue as the record graph of the standard binary serializer of
/// .NET (MS-NRBF), classes "ModelsNamespace.Models" and "ModelsNamespace.ModelData", so the file
/// is read and written by that serializer too.
class ModelsFile {
public:
    /// The defining library recorded for the two classes. Any name is accepted on reading.
    static constexpr const char* kLibrary = "Blitzorb, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr const char* kFileName = "modelsInfo.dat";

    /// What a file held, or why it was refused.
    struct Decoded {
        ModelsNamespace::Models models;
        std::optional<std::string> error;
        explicit operator bool() const { return !error; }
    };

    /// The graph of a catalogue. The selection is written as a reference to its element; a
    /// selection that is no element of the array is written as its own object.
    static eng::nrbf::Graph toGraph(const ModelsNamespace::Models& models);
    /// The file's bytes.
    static std::string encode(const ModelsNamespace::Models& models);

    /// Accepts a graph only when its root is a Models record whose models member is a non-empty
    /// array of distinct, non-null ModelData records with the declared member types. The
    /// selection may be null or point anywhere: the result keeps it only when it is one of the
    /// elements (else selectedModel is null), and the caller chooses what to select instead.
    static Decoded fromGraph(const eng::nrbf::Graph& graph);
    static Decoded decode(std::span<const std::uint8_t> bytes);
    static Decoded decode(const std::string& bytes);
};
