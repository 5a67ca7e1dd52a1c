import "./wrapper.js";
document.getElementById("root").textContent = "main";
