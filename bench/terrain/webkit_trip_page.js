// Runs in the desktop host's page (VELMORA3_TEST_EVAL, after webkit_page_helpers.js) for webkit_trip.sh. __STAGE__ "import":
// opens the project's import wizard, reports where its file button is and, once the source is
// picked, imports it to review; "open": opens the project, as a crew does, and waits for its
// terrains to be rebuilt. Each logs its outcome, then "done".
(async () => {
  const alertText = () => [...document.querySelectorAll("[role=alert]")].map((a) => a.textContent.trim()).filter(Boolean).join(" | ");
  try {
    const card = await seen(() => document.querySelector(".home-carte-corps"), 60000, "home card");
    card.focus();
    card.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true }));
    const started = performance.now();
    if ("__STAGE__" === "import") {
      (await seen(() => button("Import a terrain…"), 120000, "Import a terrain… button")).click();
      const choose = await seen(() => button("Choose file…"), 10000, "file button");
      // Measured once the dialog has finished coming in, so the click lands where it rests.
      await Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {})));
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const box = choose.getBoundingClientRect();
      await log("choose=" + Math.round(box.left + box.width / 2) + "," + Math.round(box.top + box.height / 2));
      const ready = await seen(() => (button("Import") && !button("Import").disabled) || alertText(), 900000, "Import button");
      if (ready !== true) throw new Error(ready);
      const importing = performance.now();
      button("Import").click();
      await seen(() => document.body.textContent.includes("is in the site.") || alertText(), 1800000, "review");
      const failed = alertText();
      await log(failed ? "outcome=failed: " + failed : "outcome=stored in " + ((performance.now() - importing) / 1000).toFixed(1) + " s");
    } else {
      await seen(() => document.querySelector('.viewport[data-chargement="non"]'), 1800000, "opened project");
      const site = [...document.querySelectorAll("button")].find((b) => b.textContent.trim().startsWith("Site"));
      const failed = alertText();
      await log("outcome=" + (failed ? "failed: " + failed : "opened in " + ((performance.now() - started) / 1000).toFixed(1) + " s, " + (site?.textContent.trim() ?? "no site button")));
    }
  } catch (error) {
    await log("outcome=failed: " + String(error));
  }
  await log("done");
})();
