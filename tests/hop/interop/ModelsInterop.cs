// Reads a model save file with the standard .NET binary serializer, writes it back unchanged, and
// writes a changed copy: model 3 owned and selected, model 5 renamed. Usage:
//   mcs -out:Blitzorb.exe ModelsInterop.cs Models.cs && mono Blitzorb.exe IN SAME CHANGED
using System;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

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
