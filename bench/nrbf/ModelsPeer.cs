// The peer of nrbf_bench: the same catalogues (12 and 100 models, names "Model number i", every
// third owned, model n/2 selected) through .NET's standard binary serializer, bytes -> catalogue ->
// bytes. Prints the file size and microseconds per round trip. Build and run with Mono:
//   mcs -out:Blitzorb.exe ModelsPeer.cs ../../tests/hop/interop/Models.cs && mono Blitzorb.exe
using System;
using System.Diagnostics;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

static class ModelsPeer {
    static byte[] Save(BinaryFormatter f, ModelsNamespace.Models m) {
        using (var s = new MemoryStream()) {
            f.Serialize(s, m);
            return s.ToArray();
        }
    }

    static int Main(string[] args) {
        var formatter = new BinaryFormatter();
        Console.WriteLine(String.Format("{0,-34} {1,10} {2,12}", "BinaryFormatter (Mono)", "bytes", "us / call"));
        foreach (int n in new[] { 12, 100 }) {
            var m = new ModelsNamespace.Models { models = new ModelsNamespace.ModelData[n] };
            for (int i = 0; i < n; ++i)
                m.models[i] = new ModelsNamespace.ModelData { modelNumber = i, modelName = "Model number " + i, unlocked = i % 3 == 0 };
            m.selectedModel = m.models[n / 2];
            byte[] bytes = Save(formatter, m);
            if (args.Length > 0)
                File.WriteAllBytes(Path.Combine(args[0], "peer-" + n + ".dat"), bytes);
            const int iterations = 2000;
            var rounds = new double[9];
            for (int r = -1; r < rounds.Length; ++r) { // round -1 warms the JIT up
                var watch = Stopwatch.StartNew();
                for (int i = 0; i < iterations; ++i) {
                    using (var s = new MemoryStream(bytes)) {
                        var back = (ModelsNamespace.Models)formatter.Deserialize(s);
                        bytes = Save(formatter, back);
                    }
                }
                if (r >= 0)
                    rounds[r] = watch.Elapsed.TotalMilliseconds * 1000.0 / iterations;
            }
            Array.Sort(rounds);
            Console.WriteLine(String.Format("{0,3} models: round trip{1,-13} {2,10} {3,12:F2}", n, "", bytes.Length, rounds[rounds.Length / 2]));
        }
        return 0;
    }
}
