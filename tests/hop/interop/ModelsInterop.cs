// Reads a model save file with the standard .NET binary serializer, writes it back unchanged, and
// writes a changed copy: model 3 owned and selected, model 5 renamed. Usage:
//   mono ModelsInterop.exe IN SAME CHANGED
// The program's assembly is named and versioned as the game's library, so the classes it writes
// carry the same full names as the game's file.
using System;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization.Formatters.Binary;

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

static class ModelsInterop {
    static int Main(string[] args) {
        var formatter = new BinaryFormatter();
        ModelsNamespace.Models m;
        using (var s = File.OpenRead(args[0]))
            m = (ModelsNamespace.Models)formatter.Deserialize(s);
        int selected = Array.IndexOf(m.models, m.selectedModel);
        if (selected < 0) {
            Console.Error.WriteLine("the selected model is not one of the array's elements");
            return 1;
        }
        Console.WriteLine("models " + m.models.Length + " selected " + selected + " first " + m.models[0].modelName +
                          " unlocked " + m.models[0].unlocked + "/" + m.models[1].unlocked);
        using (var s = File.Create(args[1]))
            formatter.Serialize(s, m);
        m.models[3].unlocked = true;
        m.selectedModel = m.models[3];
        m.models[5].modelName = "Gold \u00e9t\u00e9";
        using (var s = File.Create(args[2]))
            formatter.Serialize(s, m);
        return 0;
    }
}
