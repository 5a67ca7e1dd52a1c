// What the WebKitGTK bench pages share; the scripts put it, and then the page's own script, in one block.
const ipc = window.__VELMORA_IPC__;
const log = (text) => ipc.invoke("test_log", { text });
const button = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === text);
// Settles on the first change to the page after which `find` answers.
const seen = (find, ms, what) =>
  new Promise((resolve, reject) => {
    const found = find();
    if (found) return resolve(found);
    const observer = new MutationObserver(() => {
      const hit = find();
      if (!hit) return;
      observer.disconnect();
      clearTimeout(timer);
      resolve(hit);
    });
    const timer = setTimeout(() => {
      observer.disconnect();
      reject(new Error("no " + what + " within " + ms / 1000 + " s"));
    }, ms);
    observer.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  });
