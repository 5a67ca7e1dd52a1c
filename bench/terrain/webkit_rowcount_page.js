// Runs in the desktop host's page (VELMORA3_TEST_EVAL, after webkit_page_helpers.js) for webkit_rowcount.sh: opens the
// project's import wizard, reports where its file button is, then, for each run the script
// allows (a file it makes in the app's data folder), the wizard's own row count of the picked
// survey and the same slices read with nothing counted. __RUNS__ and __GO__ are filled in.
(async () => {
  const described = () => [...document.querySelectorAll(".coq-fichier-meta")].find((m) => m.textContent.includes("columns"));
  let picked = null;
  document.addEventListener("change", (e) => e.target.files?.[0] && (picked = e.target.files[0]), true);

  // From the Describe step showing to its row count, as a crew sees it.
  const counted = async () => {
    const meta = await seen(described, 60000, "described file");
    const start = performance.now();
    await seen(() => meta.textContent.includes("rows"), 300000, "row count");
    return { ms: performance.now() - start, text: meta.textContent };
  };
  // The wizard again on the same file: back to the first step, the file handed to its picker.
  const countAgain = async () => {
    button("Back").click();
    const input = await seen(() => document.querySelector(".coq-depot-cadre input[type=file]"), 10000, "file input");
    const files = new DataTransfer();
    files.items.add(picked);
    input.files = files.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    return counted();
  };
  // The floor under the count: the wizard's slices and lanes, each slice read in a worker.
  const reader = URL.createObjectURL(
    new Blob(["onmessage = async ({ data }) => { await data.arrayBuffer(); postMessage(0); };"], { type: "text/javascript" }),
  );
  const readOnly = async (file) => {
    const start = performance.now();
    const size = 8 * 2 ** 20;
    let next = 0;
    const lane = async () => {
      const worker = new Worker(reader);
      while (next < file.size) {
        const at = next;
        next += size;
        await new Promise((resolve) => {
          worker.onmessage = resolve;
          worker.postMessage(file.slice(at, at + size));
        });
      }
      worker.terminate();
    };
    await Promise.all(Array.from({ length: 8 }, lane));
    return performance.now() - start;
  };

  try {
    const card = await seen(() => document.querySelector(".home-carte-corps"), 30000, "home card");
    card.focus();
    card.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
    (await seen(() => button("Import a terrain…"), 60000, "Import a terrain… button")).click();
    const choose = await seen(() => button("Choose file…"), 10000, "file button");
    // Measured once the dialog has finished coming in, so the click lands where it rests.
    await Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {})));
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const box = choose.getBoundingClientRect();
    await log("choose=" + Math.round(box.left + box.width / 2) + "," + Math.round(box.top + box.height / 2));
    const first = await counted();
    await log("first=" + first.ms.toFixed(0) + " " + first.text);
    for (let run = 1; run <= __RUNS__; run++) {
      await log("ready=" + run);
      while (!(await ipc.invoke("plugin:fs|exists", { path: __GO__ + run, options: {} }))) await new Promise((r) => setTimeout(r, 50));
      const wizard = await countAgain();
      const read = await readOnly(picked);
      await log("run=" + run + " wizard=" + wizard.ms.toFixed(1) + " read=" + read.toFixed(1));
    }
    await log("end");
  } catch (error) {
    await log("error=" + error);
  }
})();
