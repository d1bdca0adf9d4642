// The game's model catalogue classes as .NET declares them, shared by the Mono programs that read
// and write the model file with the standard binary serializer. The assembly is named and
// versioned as the game's library (compile to Blitzorb.exe), so the classes written carry the
// same full names as the game's file.
using System;
using System.Reflection;

[assembly: AssemblyVersion("1.0.0.0")]

namespace ModelsNamespace {
    [Serializable]
    public class ModelData {
        public int modelNumber;
        public string modelName;
        public bool unlocked;
    }

    [Serializable]
    public class Models {
        public ModelData[] models;
        public ModelData selectedModel;
    }
}
